// SPDX-License-Identifier: GPL-3.0-or-later
// The command line for the running timer: which arguments make a command, what --status prints,
// how the timer's work day answers each request, the timer's requests carried with their
// answers between two threads over the real socket, and the exit code and message each answer
// gives the command.
#include "timer/core/ControlCommand.h"
#include "common/ControlProtocol.h"
#include "platform/RequestClient.h"
#include "platform/RequestServer.h"
#include "support/DayFiles.h"
#include "support/TestSupport.h"
#include "timer/core/ControlAnswers.h"
#include "timer/core/WorkDay.h"
#include "unit/EndpointTesting.h"
#include "unit/PrivateRuntimeDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using namespace timer;

namespace {

using Action = ControlCommand::Action;
using common::control_protocol::Request;

// arguments leaves out the program's name. action is expected even along with a usage error; json
// counts only without one.
struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    bool json;
    bool usageError;
};

void PrintTo(const ParseCase& parseCase, std::ostream* os) {
    *os << parseCase.name;
}

class ControlCommandParse : public testing::TestWithParam<ParseCase> {};

// Arguments without a command of ours give None and no error, so they are left to the rest of the
// program; --json alone is already an error. When several commands are given, the last one is
// reported: "--start --stop" gives Stop with an error. Repeating the same command is an error as
// well.
const ParseCase ParseCases[] = {
    {"NoArguments", {}, Action::None, false, false},
    {"OtherArgumentsAreNotOurs", {"--help"}, Action::None, false, false},
    {"Start", {"--start"}, Action::Start, false, false},
    {"Stop", {"--stop"}, Action::Stop, false, false},
    {"Toggle", {"--toggle"}, Action::Toggle, false, false},
    {"Status", {"--status"}, Action::Status, false, false},
    {"StatusJson", {"--status", "--json"}, Action::Status, true, false},
    {"JsonFirst", {"--json", "--status"}, Action::Status, true, false},
    {"JsonAlone", {"--json"}, Action::None, true, true},
    {"JsonWithStart", {"--start", "--json"}, Action::Start, true, true},
    {"TwoCommands", {"--start", "--stop"}, Action::Stop, false, true},
    {"SameCommandTwice", {"--stop", "--stop"}, Action::Stop, false, true},
    {"CommandWithAnotherArgument", {"--toggle", "now"}, Action::Toggle, false, true},
    {"CommandWithAnotherOption", {"--version", "--status"}, Action::Status, false, true},
};

TEST_P(ControlCommandParse, FindsTheCommandOrSaysWhyNot) {
    const ControlCommand command = parseControlCommand(GetParam().arguments);
    EXPECT_EQ(command.action, GetParam().action);
    // The text of the error is left open; it must be there exactly when the case expects one.
    EXPECT_EQ(command.usageError.empty(), !GetParam().usageError) << command.usageError;
    if (!GetParam().usageError) {
        EXPECT_EQ(command.json, GetParam().json);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlCommandParse, testing::ValuesIn(ParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// answer is the line as it comes from the timer; plain and json are the two forms printed from it,
// both empty when the line is no valid status.
struct OutputCase {
    const char* name;
    const char* answer;
    const char* plain;
    const char* json;
};

void PrintTo(const OutputCase& outputCase, std::ostream* os) {
    *os << outputCase.name;
}

class StatusOutput : public testing::TestWithParam<OutputCase> {};

// A valid answer has five fields separated by tabs: "status", the state, the elapsed time, the
// day's total and the number of sessions. In JSON the state becomes a boolean and the sessions a
// number; the times stay strings, so quotes and backslashes in them are escaped, while letters
// outside ASCII are kept. A missing field, "4x" for a number or an unknown state makes the whole
// line invalid, and no part of it is printed.
const OutputCase OutputCases[] = {
    {"Running", "status\trunning\t0:12:34\t3:21:00\t4", "running 0:12:34 today 3:21:00 sessions 4",
     R"({"running":true,"elapsed":"0:12:34","todayTotal":"3:21:00","sessions":4})"},
    {"StoppedBeforeTheFirstTick", "status\tstopped\tt\t0:00:00\t0",
     "stopped t today 0:00:00 sessions 0",
     R"({"running":false,"elapsed":"t","todayTotal":"0:00:00","sessions":0})"},
    {"TotalWithQuotesAndBackslash", "status\tstopped\t0:00:01\ta\"b\\c\t2",
     "stopped 0:00:01 today a\"b\\c sessions 2",
     R"({"running":false,"elapsed":"0:00:01","todayTotal":"a\"b\\c","sessions":2})"},
    {"TotalInCyrillic", "status\tstopped\t0:00:01\tчас\t2", "stopped 0:00:01 today час sessions 2",
     R"({"running":false,"elapsed":"0:00:01","todayTotal":"час","sessions":2})"},
    {"NotAStatus", "ok", "", ""},
    {"FieldMissing", "status\trunning\t0:12:34\t4", "", ""},
    {"SessionsNotANumber", "status\trunning\t0:12:34\t3:21:00\t4x", "", ""},
    {"NeitherRunningNorStopped", "status\tpaused\t0:12:34\t3:21:00\t4", "", ""},
};

TEST_P(StatusOutput, PrintsOneLinePlainOrAsJson) {
    EXPECT_EQ(statusOutput(GetParam().answer, false), GetParam().plain);
    EXPECT_EQ(statusOutput(GetParam().answer, true), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusOutput, testing::ValuesIn(OutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The work day at 10:00:00 with the stored day's files; running or not.
class ControlAnswersTest : public testing::Test {
protected:
    void SetUp() override {
        // The stored date is the clock's own date, so the work day loads the files of a day still
        // going on. They have to be written before load reads them.
        testing_support::installDataFiles(drive, "15.12.2026");
        day.load();
        day.loadAllTimeHistory();
    }
    void startSession() {
        // Starts at 10:00:00 and ticks at 10:30:00, which makes the elapsed time 0:30:00. The tick
        // is needed: until the first one the elapsed time is the text "t", and a Stop fails on it.
        day.start();
        clock.setTime(10, 30, 0);
        day.tick();
    }

    // The drive and the clock are declared before the day, so they are in place when it is made
    // and still there when it is destroyed.
    testing_support::TempDriveC drive;
    testing_support::FixedClock clock{{2026, 12, 15, 10, 0, 0, 0}};
    WorkDay day;
};

// sessionsAfter counts finished sessions: a start leaves it alone and a stop that takes effect
// adds one.
struct CarryOutCase {
    const char* name;
    bool runningBefore;
    Request request;
    bool runningAfter;
    long long sessionsAfter;
};

void PrintTo(const CarryOutCase& carryOutCase, std::ostream* os) {
    *os << carryOutCase.name;
}

class ControlAnswersActAsTheButtons : public ControlAnswersTest,
                                      public testing::WithParamInterface<CarryOutCase> {};

// Each request meets both states. Start and Stop are harmless when there is nothing to do and
// still answer "ok"; Toggle acts in either state.
const CarryOutCase CarryOutCases[] = {
    {"StartWhenStopped", false, Request::Start, true, 0},
    {"StartWhenRunningChangesNothing", true, Request::Start, true, 0},
    {"StopWhenRunning", true, Request::Stop, false, 1},
    {"StopWhenStoppedChangesNothing", false, Request::Stop, false, 0},
    {"ToggleWhenStopped", false, Request::Toggle, true, 0},
    {"ToggleWhenRunning", true, Request::Toggle, false, 1},
};

TEST_P(ControlAnswersActAsTheButtons, AndAnswerOk) {
    if (GetParam().runningBefore)
        startSession();
    const std::string startBefore = day.startTime();
    const control_answers::Answer answer = control_answers::carryOut(day, GetParam().request);
    EXPECT_EQ(answer.line, "ok");
    EXPECT_FALSE(answer.failure);
    EXPECT_EQ(day.running(), GetParam().runningAfter);
    EXPECT_EQ(day.sessionCount(), GetParam().sessionsAfter);
    if (GetParam().runningBefore && GetParam().runningAfter) {
        EXPECT_EQ(day.startTime(), startBefore) << "a second Start began a new session";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlAnswersActAsTheButtons, testing::ValuesIn(CarryOutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The total is the stored day's line as the window shows it ("0" in a fresh day history).
TEST_F(ControlAnswersTest, StatusTellsWhatTheWindowShows) {
    EXPECT_EQ(control_answers::carryOut(day, Request::Status).line, "status\tstopped\tt\t0\t0");
    startSession();
    EXPECT_EQ(control_answers::carryOut(day, Request::Status).line,
              "status\trunning\t0:30:00\t0\t0");
    day.stop();
    EXPECT_EQ(control_answers::carryOut(day, Request::Status).line,
              "status\tstopped\t0:30:00\t0:30:00\t1");
}

// A Stop that fails (the day history cannot be saved) answers with the error box's message,
// which the timer shows as well.
TEST_F(ControlAnswersTest, AFailureIsAnsweredWithTheMessage) {
    day.start();
    std::filesystem::remove(drive.installed("mhf.his"));
    std::filesystem::create_directory(drive.installed("mhf.his"));
    const control_answers::Answer answer = control_answers::carryOut(day, Request::Stop);
    const std::string message =
        "Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". Is a directory";
    ASSERT_TRUE(answer.failure);
    EXPECT_EQ(*answer.failure, message);
    EXPECT_EQ(answer.line, "error\t" + message);
}

// Each of the timer's requests, given to a server with a handler as the timer gives them:
// the command line's requests are answered with the handler's line, a line feed inside it
// becoming a blank; quit and raise are not.
TEST(ControlProtocol, TravelWithTheirAnswersOverTheSocket) {
    endpoint_testing::PrivateRuntimeDir runtime;
    platform::RequestServer server(QStringLiteral("VAROZTEST"));
    ASSERT_TRUE(server.isListening());
    std::vector<Request> handled;
    for (const Request request : common::control_protocol::AllRequests)
        server.take(common::control_protocol::lineOf(request),
                    [&handled, request]() -> std::optional<std::string> {
                        handled.push_back(request);
                        if (!common::control_protocol::answered(request))
                            return std::nullopt;
                        return request == Request::Status ? "status\tline\nwith a break" : "ok";
                    });
    using Outcome = platform::RequestClient::Reply::Outcome;
    for (const Request request : common::control_protocol::AllRequests) {
        const auto answer = endpoint_testing::askServed(QStringLiteral("VAROZTEST"),
                                                        common::control_protocol::lineOf(request));
        ASSERT_TRUE(answer);
        ASSERT_FALSE(handled.empty());
        EXPECT_EQ(handled.back(), request);
        if (!common::control_protocol::answered(request)) {
            EXPECT_EQ(answer->outcome, Outcome::NoAnswer);
            continue;
        }
        EXPECT_EQ(answer->outcome, Outcome::Answered);
        EXPECT_EQ(answer->line, request == Request::Status ? "status\tline with a break" : "ok");
    }
    EXPECT_EQ(handled.size(), common::control_protocol::AllRequests.size());
    EXPECT_EQ(server.openConnections(), 0u);
}

struct ExitCase {
    const char* name;
    // What the timer answers to --stop; nothing: the connection closes without an answer.
    std::optional<std::string> answer;
    ControlExit exit;
    const char* told;
};

void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandExit : public testing::TestWithParam<ExitCase> {};

std::string contentOf(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    return text;
}

// The command against a timer that gives the answer: the exit code and what standard error
// says. A refusal while the uninstaller runs is a failure to do it, told as the timer put it.
TEST_P(CommandExit, TellsWhatTheTimerAnswered) {
    const ExitCase& c = GetParam();
    endpoint_testing::PrivateRuntimeDir runtime;
    platform::RequestServer server(endpoint_testing::Title);
    ASSERT_TRUE(server.isListening());
    server.take(common::control_protocol::lineOf(Request::Stop), [&c] { return c.answer; });
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    ControlCommand command;
    command.action = Action::Stop;
    auto exit =
        std::async(std::launch::async, [&] { return runControlCommand(command, out, err); });
    QElapsedTimer waited;
    waited.start();
    while (exit.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready &&
           waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    ASSERT_EQ(exit.wait_for(std::chrono::seconds(0)), std::future_status::ready);

    EXPECT_EQ(exit.get(), c.exit);
    EXPECT_EQ(contentOf(out), "");
    EXPECT_EQ(contentOf(err), c.told);
    std::fclose(out);
    std::fclose(err);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CommandExit,
    testing::Values(
        ExitCase{"Done", "ok", ControlExit::Done, ""},
        ExitCase{"Failed", "error\t'1 hour' is not a valid time", ControlExit::Failed,
                 "VAROZ: '1 hour' is not a valid time\n"},
        ExitCase{"RefusedWhileTheUninstallerRuns",
                 "error\tthe uninstaller is running: nothing was done (try again once it has "
                 "ended)",
                 ControlExit::Failed,
                 "VAROZ: the uninstaller is running: nothing was done (try again once it has "
                 "ended)\n"},
        ExitCase{"NoAnswer", std::nullopt, ControlExit::NoAnswer,
                 "VAROZ: the timer did not answer\n"},
        ExitCase{"NotUnderstood", "yes", ControlExit::Failed,
                 "VAROZ: the timer's answer was not understood\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlProtocol, NoProgramWhenNothingListens) {
    endpoint_testing::PrivateRuntimeDir runtime;
    EXPECT_EQ(platform::RequestClient(QStringLiteral("VAROZTEST"))
                  .ask(common::control_protocol::lineOf(Request::Status), 1000)
                  .outcome,
              platform::RequestClient::Reply::Outcome::NoProgram);
}

} // namespace
