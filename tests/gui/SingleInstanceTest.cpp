// SPDX-License-Identifier: GPL-3.0-or-later
// One timer per user, as a second start meets the running one: the title taken when nobody holds
// it; a running timer asked to come forward; a closing timer waited for, this start running in
// its place once it has ended. The running timer is a lock and an endpoint of the test's own (in
// this process, or in one of its own to end), in a runtime folder of its own; it counts the raise
// requests it takes.
#include "timer/app/SingleInstance.h"
#include "common/ControlProtocol.h"
#include "platform/RequestClient.h"
#include "platform/RequestServer.h"
#include "platform/SingleInstanceLock.h"
#include "support/RecordingErrorBox.h"
#include "unit/EndpointTarget.h"
#include "unit/PrivateRuntimeDir.h"

#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace timer;

namespace {

using common::control_protocol::lineOf;
using common::control_protocol::Request;

const QString Title = QStringLiteral("VAROZ");

class RunningTimer {
public:
    RunningTimer() {
        server_.take(lineOf(Request::Raise), [this] {
            ++raises_;
            return std::nullopt;
        });
    }
    // Runs the event loop until a raise request has been taken, or for a second.
    int raises() {
        (void)QTest::qWaitFor([this] { return raises_ > 0; }, 1000);
        return raises_;
    }

private:
    platform::SingleInstanceLock lock_{Title};
    platform::RequestServer server_{Title};
    int raises_ = 0;
};

class SingleInstanceTest : public testing::Test {
protected:
    // Whether a later start finds the title held.
    static bool held() { return platform::SingleInstanceLock(Title).anotherRunning(); }

    endpoint_testing::PrivateRuntimeDir runtime;
    testing_support::RecordingErrorBox errors;
};

TEST_F(SingleInstanceTest, FirstStartTakesTheTitle) {
    ASSERT_FALSE(held());
    SingleInstance instance(Title);
    EXPECT_TRUE(instance.take());
    EXPECT_FALSE(instance.failure());
    EXPECT_TRUE(held());
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(SingleInstanceTest, SecondStartAsksTheRunningTimerToComeForward) {
    RunningTimer running;
    SingleInstance instance(Title);
    EXPECT_FALSE(instance.take());
    EXPECT_EQ(running.raises(), 1);
    EXPECT_TRUE(errors.messages().empty());
}

// The closing timer, in a process of its own, is not asked anything; once it has ended (on the
// quit request the test sends it meanwhile), this start holds the title.
TEST_F(SingleInstanceTest, SecondStartWaitsForAClosingTimerAndRunsInItsPlace) {
    endpoint_testing::EndpointTarget running(
        Title, endpoint_testing::EndpointTarget::Copies::OnlyOneClosing);
    ASSERT_TRUE(running.ready());
    SingleInstance instance(Title);
    std::thread ends([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(platform::RequestClient(Title).post(lineOf(Request::Quit)));
    });
    const bool runs = instance.take();
    ends.join();

    EXPECT_TRUE(runs);
    EXPECT_TRUE(running.endsAfterQuit());
    EXPECT_EQ(running.raisesTaken(), 0);
    EXPECT_TRUE(held());
    EXPECT_TRUE(errors.messages().empty());
}

} // namespace
