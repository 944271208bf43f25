// SPDX-License-Identifier: GPL-3.0-or-later
// The requests of other programs as the timer's parts take them, without windows: each request
// line through the real endpoint, at each stage of the timer's life; the command line's requests
// answered, carried out only once start-up is done and refused while the timer ends or its close
// runs; quit ending the timer; raise bringing the main window forward only once it runs.
#include "timer/app/ControlRequests.h"
#include "common/ControlProtocol.h"
#include "gui/TimerParts.h"
#include "platform/ErrorBox.h"
#include "platform/RequestClient.h"
#include "unit/EndpointTesting.h"

#include <QTest>
#include <string>

using namespace timer;

namespace {

using common::control_protocol::lineOf;
using common::control_protocol::Request;

class ControlRequestsTest : public TimerParts {
protected:
    std::string ask(Request request) {
        const auto reply = endpoint_testing::askServed(Title, lineOf(request));
        return reply ? reply->line : std::string("no answer");
    }

    int shownInFront = 0;
    ControlRequests requests{server, workDay, endings, uninstallerWait, [this] { ++shownInFront; }};
};

enum class Stage { Starting, Running, EndingDuringStartUp };

struct CommandCase {
    const char* name;
    Stage stage;
    Request request;
    // A session runs when the request comes.
    bool sessionRunning;
    // The answer's start.
    const char* answer;
    // A session runs after it.
    bool runningAfter;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandRequest : public ControlRequestsTest,
                       public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandRequest, IsAnsweredAndCarriedOutByTheStage) {
    const CommandCase& c = GetParam();
    if (c.sessionRunning)
        runSession();
    switch (c.stage) {
    case Stage::Starting:
        break;
    case Stage::Running:
        endings.started();
        break;
    case Stage::EndingDuringStartUp:
        endings.quit();
        break;
    }

    const std::string answer = ask(c.request);
    EXPECT_EQ(answer.substr(0, std::string(c.answer).size()), c.answer) << answer;
    EXPECT_EQ(workDay.running(), c.runningAfter);
    EXPECT_TRUE(errors.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stages, CommandRequest,
    testing::Values(
        CommandCase{"StartWhileStarting", Stage::Starting, Request::Start, false, "starting",
                    false},
        CommandCase{"StatusWhileStarting", Stage::Starting, Request::Status, false, "starting",
                    false},
        CommandCase{"StartWhileRunning", Stage::Running, Request::Start, false, "ok", true},
        CommandCase{"StopWhileRunning", Stage::Running, Request::Stop, true, "ok", false},
        CommandCase{"ToggleStarts", Stage::Running, Request::Toggle, false, "ok", true},
        CommandCase{"ToggleStops", Stage::Running, Request::Toggle, true, "ok", false},
        CommandCase{"StatusWhileRunning", Stage::Running, Request::Status, true,
                    "status\trunning\t0:20:00\t", true},
        CommandCase{"StopWhileEnding", Stage::EndingDuringStartUp, Request::Stop, true,
                    "error\tthe timer is ending", true},
        CommandCase{"StatusWhileEnding", Stage::EndingDuringStartUp, Request::Status, false,
                    "error\tthe timer is ending", false}),
    [](const auto& info) { return std::string(info.param.name); });

// While the close's box is open a command is refused: the session the close recorded is not
// started again behind the box.
TEST_F(ControlRequestsTest, CommandDuringTheCloseIsRefused) {
    runSession();
    endings.started();
    blockDayHistory();
    std::string answer;
    platform::setErrorBoxSink(
        [&](const QString&, const QString&) { answer = ask(Request::Start); });

    EXPECT_FALSE(endings.close());
    EXPECT_EQ(answer, "error\tthe timer is closing");
    EXPECT_FALSE(workDay.running());
    // Once the close has failed, the timer runs on and takes commands again.
    EXPECT_EQ(ask(Request::Start), "ok");
    EXPECT_TRUE(workDay.running());
}

struct RaiseCase {
    const char* name;
    bool started;
    int shownInFront;
};

void PrintTo(const RaiseCase& c, std::ostream* os) {
    *os << c.name;
}

class RaiseRequest : public ControlRequestsTest, public testing::WithParamInterface<RaiseCase> {};

TEST_P(RaiseRequest, BringsTheMainWindowForwardOnceTheTimerRuns) {
    const RaiseCase& c = GetParam();
    if (c.started)
        endings.started();
    EXPECT_TRUE(platform::RequestClient(Title).post(lineOf(Request::Raise)));
    // Requests are taken in the order they came: once this is answered, the raise is taken.
    EXPECT_NE(ask(Request::Status), "no answer");
    EXPECT_EQ(shownInFront, c.shownInFront);
    EXPECT_FALSE(endings.ending());
}

INSTANTIATE_TEST_SUITE_P(Stages, RaiseRequest,
                         testing::Values(RaiseCase{"WhileStarting", false, 0},
                                         RaiseCase{"WhileRunning", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The uninstaller's quit request ends the running timer with nothing saved, and it hears no
// request after.
TEST_F(ControlRequestsTest, QuitEndsTheTimer) {
    runSession();
    endings.started();
    EXPECT_TRUE(platform::RequestClient(Title).post(lineOf(Request::Quit)));
    EXPECT_TRUE(QTest::qWaitFor([this] { return endings.ending(); }, 5000));
    EXPECT_EQ(drive.read("mhf.his"), testing_support::emptyHistory());
    EXPECT_FALSE(platform::RequestClient(Title).post(lineOf(Request::Raise)));
}

} // namespace
