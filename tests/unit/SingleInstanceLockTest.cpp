// SPDX-License-Identifier: GPL-3.0-or-later
// The one-copy lock: one program of a title at a time, also of many started at once, the title
// free again when its holder ends however it ends but not held by what the holder started; a
// later program takes it once it is free; and a holder that says it is closing is told from a
// running one.
#include "platform/SingleInstanceLock.h"
#include "platform/RequestClient.h"
#include "platform/RequestServer.h"
#include "unit/EndpointTarget.h"
#include "unit/EndpointTesting.h"
#include "unit/PrivateRuntimeDir.h"

#include <QProcess>
#include <chrono>
#include <gtest/gtest.h>
#include <list>
#include <thread>

namespace {

using endpoint_testing::EndpointTarget;
using endpoint_testing::postQuit;
using endpoint_testing::PrivateRuntimeDir;
using endpoint_testing::QuitLine;
using endpoint_testing::Title;

// Tries to take the title until it is free or the patience is over.
bool takeWithin(platform::SingleInstanceLock& lock, std::chrono::milliseconds patience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (!lock.tryTake()) {
        if (lock.failure() || std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class OneCopy : public testing::Test {
protected:
    PrivateRuntimeDir runtime;
};

TEST_F(OneCopy, OnlyOneProgramHoldsATitleUntilItEnds) {
    EndpointTarget first(Title, EndpointTarget::Copies::OnlyOne);
    ASSERT_TRUE(first.ready());
    EndpointTarget second(Title, EndpointTarget::Copies::OnlyOne);
    EXPECT_TRUE(second.foundAnother());
    EXPECT_TRUE(first.running());

    ASSERT_TRUE(postQuit());
    EXPECT_TRUE(first.endsAfterQuit());
    EndpointTarget third(Title, EndpointTarget::Copies::OnlyOne);
    EXPECT_TRUE(third.ready());
}

TEST_F(OneCopy, OfManyStartedAtOnceOnlyOneRuns) {
    std::list<EndpointTarget> targets;
    for (int i = 0; i < 8; ++i)
        targets.emplace_back(Title, EndpointTarget::Copies::OnlyOne);
    int running = 0;
    int others = 0;
    for (EndpointTarget& target : targets) {
        if (target.ready())
            ++running;
        else if (target.foundAnother())
            ++others;
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(others, 7);
}

TEST_F(OneCopy, AKilledHolderLeavesTheTitleFree) {
    EndpointTarget killed(Title, EndpointTarget::Copies::OnlyOne);
    ASSERT_TRUE(killed.ready());
    killed.kill();

    EndpointTarget next(Title, EndpointTarget::Copies::OnlyOne);
    ASSERT_TRUE(next.ready());
    // The killed program's socket is skipped on the way.
    EXPECT_TRUE(postQuit());
    EXPECT_TRUE(next.endsAfterQuit());
}

TEST_F(OneCopy, AProgramStartedByTheHolderDoesNotKeepTheTitle) {
    // The timer starts the uninstaller; were the title inherited, a timer started while the
    // uninstaller of an ended one still runs would find the title held.
    QProcess child;
    {
        platform::SingleInstanceLock holder(Title);
        ASSERT_TRUE(holder.held());
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(child.waitForStarted());
    }
    platform::SingleInstanceLock next(Title);
    EXPECT_FALSE(next.anotherRunning());
    EXPECT_TRUE(next.held());
    child.kill();
    child.waitForFinished();
}

TEST_F(OneCopy, ALaterProgramTakesTheTitleOnceItsHolderHasEnded) {
    EndpointTarget holder(Title, EndpointTarget::Copies::OnlyOne);
    ASSERT_TRUE(holder.ready());
    platform::SingleInstanceLock second(Title);
    ASSERT_TRUE(second.anotherRunning());

    // Held past the wait: the second program is told so.
    EXPECT_FALSE(takeWithin(second, std::chrono::milliseconds(200)));
    EXPECT_TRUE(second.anotherRunning());
    EXPECT_FALSE(second.held());
    EXPECT_FALSE(second.failure());

    ASSERT_TRUE(postQuit());
    EXPECT_TRUE(holder.endsAfterQuit());
    ASSERT_TRUE(takeWithin(second, std::chrono::seconds(10)));
    EXPECT_FALSE(second.anotherRunning());
    EXPECT_TRUE(second.held());
    // It holds the title as the first program did.
    EndpointTarget third(Title, EndpointTarget::Copies::OnlyOne);
    EXPECT_TRUE(third.foundAnother());
}

TEST_F(OneCopy, ServersOfTheTitleTakeNoTitle) {
    platform::RequestServer many(Title);
    ASSERT_TRUE(many.isListening());
    platform::SingleInstanceLock sole(Title);
    EXPECT_TRUE(sole.held());
    EXPECT_FALSE(sole.anotherRunning());
}

// The holder says it is closing while its close saves and its boxes are open, and unsays it
// when the close fails and it runs on; the lock is held all the while.
TEST_F(OneCopy, AHolderThatSaysItIsClosingIsToldFromARunningOne) {
    auto holder = std::make_unique<platform::SingleInstanceLock>(Title);
    ASSERT_TRUE(holder->held());
    platform::SingleInstanceLock later(Title);
    ASSERT_TRUE(later.anotherRunning());
    EXPECT_FALSE(later.holderClosing());

    holder->setClosing(true);
    EXPECT_TRUE(later.holderClosing());
    EXPECT_FALSE(later.tryTake());
    holder->setClosing(false);
    EXPECT_FALSE(later.holderClosing());
    EXPECT_TRUE(later.anotherRunning());

    // A holder that ends while closing leaves nothing that says so.
    holder->setClosing(true);
    holder.reset();
    EXPECT_TRUE(later.tryTake());
    EXPECT_FALSE(later.holderClosing());
    platform::SingleInstanceLock third(Title);
    EXPECT_FALSE(third.holderClosing());
}

} // namespace
