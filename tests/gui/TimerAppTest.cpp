// SPDX-License-Identifier: GPL-3.0-or-later
// The ways the timer ends, each with its own rule, and the one-copy check: a quit request or the
// session's end while a start-up box is open ends the timer with nothing written and no window
// left; once it runs, the close and the session's end save, a quit request does not, and only
// the close shows boxes, the others tell the log; a quit request while the close's box is open
// ends the timer with nothing more written. A second start brings the running timer forward,
// waits for a closing one, and brings it forward after all when its close fails. While "U" waits
// for the uninstaller (a script of the test's, which ends when the test lets it), the timer acts
// on nothing: a command is refused at once and never carried out after, input and the press of
// assistive technology are dropped, the second timer stands still, and a quit request or the
// session's end is taken once the wait is over; after it the focus is told again. A command
// that fails shows one box at a time. Requests come for real: through the endpoint in the
// fixture's own runtime folder, and as signals sent to the process.
#include "common/ControlProtocol.h"
#include "gui/QtPrinters.h"
#include "gui/TimerFixture.h"
#include "platform/ErrorBox.h"
#include "platform/RequestClient.h"
#include "platform/RequestServer.h"
#include "platform/SingleInstanceLock.h"
#include "unit/EndpointTesting.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

using namespace timer;

namespace {

using common::control_protocol::lineOf;
using common::control_protocol::Request;
using testing_support::crlf;
using testing_support::emptyHistory;

const QString Title = QStringLiteral("VAROZ");

enum class Way { Close, QuitRequest, Terminate, HangUp };

std::string nameOf(Way way) {
    switch (way) {
    case Way::Close:
        return "Close";
    case Way::QuitRequest:
        return "QuitRequest";
    case Way::Terminate:
        return "Terminate";
    case Way::HangUp:
        return "HangUp";
    }
    return "?";
}

void PrintTo(Way way, std::ostream* os) {
    *os << nameOf(way);
}

class TimerAppTest : public TimerFixture {
protected:
    // Every file of the installation folder with its content.
    std::map<std::string, std::string> installedFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(drive.installed(""))) {
            const std::string name = entry.path().filename().string();
            files[name] = entry.is_regular_file() ? drive.read(name) : "(folder)";
        }
        return files;
    }

    void endBy(Way way) {
        switch (way) {
        case Way::Close:
            mainWindow().close();
            break;
        case Way::QuitRequest:
            EXPECT_TRUE(platform::RequestClient(Title).post(lineOf(Request::Quit)));
            break;
        case Way::Terminate:
            std::raise(SIGTERM);
            break;
        case Way::HangUp:
            std::raise(SIGHUP);
            break;
        }
    }

    // Runs the message loop as the program does, until the timer ends; its exit code. A timer
    // that never ends is stopped after ten seconds with exit code 3.
    static int runUntilTheEnd() {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(3); });
        watchdog.start(10000);
        return QApplication::exec();
    }
};

// A damaged day history makes a box at start-up; while it is open, the request comes.
class EndingDuringStartUp : public TimerAppTest, public testing::WithParamInterface<Way> {};

TEST_P(EndingDuringStartUp, EndsWithNothingWrittenAndNoWindowLeft) {
    installDataFiles();
    drive.write("mhf.his", crlf({"many", "0:10:00", ""}));
    const auto before = installedFiles();
    std::vector<QString> shown;
    platform::setErrorBoxSink([&](const QString&, const QString& text) {
        shown.push_back(text);
        endBy(GetParam());
        // As an open box does, the event loop runs until the request is taken.
        EXPECT_TRUE(QTest::qWaitFor([this] { return app->ending(); }, 5000));
    });

    EXPECT_EQ(startUp(), TimerApp::Startup::Ended);
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral(
                         "'many' is not a valid integer value. Cannot create file \"C:\\Program "
                         "Files\\ZUL\\VAROZ\\mhf.his\". Its content could not be used at "
                         "start-up and it is kept as it was.")});
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_EQ(installedFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingDuringStartUp,
                         testing::Values(Way::QuitRequest, Way::Terminate, Way::HangUp),
                         [](const auto& info) { return nameOf(info.param); });

struct RunningEndCase {
    const char* name;
    Way way;
    // The day history made a folder before the end, so that it cannot be saved.
    bool dayFileBlocked;
    // The session from 10:00 to 10:20 reached the day history.
    bool saved;
    // The line the log has; none: the log has no line of the timer's.
    const char* logLine;
};

void PrintTo(const RunningEndCase& c, std::ostream* os) {
    *os << c.name;
}

class EndingWhileRunning : public TimerAppTest,
                           public testing::WithParamInterface<RunningEndCase> {};

TEST_P(EndingWhileRunning, SavesByItsRuleAndTellsTheLogNotTheUser) {
    const RunningEndCase& c = GetParam();
    installDataFiles();
    start();
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 20, 0);
    if (c.dayFileBlocked) {
        std::filesystem::remove(drive.installed("mhf.his"));
        std::filesystem::create_directory(drive.installed("mhf.his"));
    }
    setTime(10, 20, 0, 500);
    QTimer::singleShot(0, &mainWindow(), [&] { endBy(c.way); });
    testing::internal::CaptureStderr();
    const int exitCode = runUntilTheEnd();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(errors.messages().empty());
    if (c.dayFileBlocked)
        EXPECT_TRUE(std::filesystem::is_directory(drive.installed("mhf.his")));
    else if (c.saved)
        EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:20:00\r\n");
    else
        EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    if (c.logLine)
        EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("VAROZ: "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndingWhileRunning,
    testing::Values(
        RunningEndCase{"CloseSaves", Way::Close, false, true, nullptr},
        RunningEndCase{"QuitRequestSavesNothing", Way::QuitRequest, false, false, nullptr},
        RunningEndCase{"SessionEndSaves", Way::Terminate, false, true, nullptr},
        RunningEndCase{"SessionEndThatCannotSaveTellsTheLog", Way::HangUp, true, false,
                       "VAROZ: Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". "
                       "Is a directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerAppTest, SecondStartBringsTheRunningTimerForwardAndEnds) {
    installDataFiles();
    start();
    // The secondary windows are built when first opened: open none, build all three.
    app->settingsWindow();
    app->historyWindow();
    app->informationWindow();
    mainWindow().showMinimized();
    ASSERT_TRUE(mainWindow().isMinimized());
    const auto before = installedFiles();

    TimerApp second;
    EXPECT_EQ(second.start(), TimerApp::Startup::AnotherRunning);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !mainWindow().isMinimized(); }, 5000));
    // The running timer's four windows, and none of the second's.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 4);
    EXPECT_EQ(installedFiles(), before);
    EXPECT_TRUE(errors.messages().empty());
}

// The close cannot save and its box is open when the uninstaller's quit request comes: the timer
// ends then, as at any time, and writes nothing more, so that the removal is not undone.
TEST_F(TimerAppTest, QuitRequestDuringTheBoxOfAFailedCloseEndsTheTimer) {
    installDataFiles();
    start();
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 20, 0);
    std::filesystem::remove(drive.installed("mhf.his"));
    std::filesystem::create_directory(drive.installed("mhf.his"));
    std::vector<QString> shown;
    std::map<std::string, std::string> atTheBox;
    platform::setErrorBoxSink([&](const QString&, const QString& text) {
        shown.push_back(text);
        if (shown.size() > 1)
            return;
        atTheBox = installedFiles();
        EXPECT_TRUE(platform::RequestClient(Title).post(lineOf(Request::Quit)));
        // As an open box does, the event loop runs until the request is taken.
        EXPECT_TRUE(QTest::qWaitFor([this] { return app->ending(); }, 5000));
    });
    setTime(10, 20, 0, 500);
    QTimer::singleShot(0, &mainWindow(), [this] { mainWindow().close(); });

    EXPECT_EQ(runUntilTheEnd(), 0);
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral(
                         "Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". "
                         "Is a directory.")});
    EXPECT_EQ(installedFiles(), atTheBox);
    EXPECT_FALSE(platform::RequestClient(Title).post(lineOf(Request::Raise)))
        << "the timer listens again after its end";
}

// The running timer, as a second start meets it from another process: its one-copy lock,
// saying it is closing, and its endpoint, which counts the raise requests it takes.
class ClosingTimer {
public:
    ClosingTimer() {
        server_.take(lineOf(Request::Raise), [this] {
            ++raises_;
            return std::nullopt;
        });
        lock_.setClosing(true);
    }
    bool ready() const { return lock_.held() && server_.isListening(); }
    void closeFails() { lock_.setClosing(false); }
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

// A start while the running timer's close box is open waits for it; when the close then fails
// and the timer runs on, the start brings it forward, as any second start does, with no box.
TEST_F(TimerAppTest, SecondStartDuringACloseThatFailsBringsTheTimerForward) {
    ClosingTimer running;
    ASSERT_TRUE(running.ready());
    std::thread answered([&running] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        running.closeFails();
    });

    EXPECT_EQ(startUp(), TimerApp::Startup::AnotherRunning);
    answered.join();
    EXPECT_EQ(running.raises(), 1);
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// The close box left open past the second start's wait: the start says so in Russian, naming
// what to do, and ends without asking the closing timer anything.
TEST_F(TimerAppTest, SecondStartWaitingInVainForAClosingTimerSaysWhatToDo) {
    ClosingTimer running;
    ASSERT_TRUE(running.ready());

    EXPECT_EQ(startUp(), TimerApp::Startup::AnotherRunning);
    EXPECT_EQ(errors.messages(),
              std::vector<QString>{QStringLiteral(
                  "VAROZ закрывается, но не завершился вовремя. Ответьте на его сообщение и "
                  "запустите программу снова.")});
    EXPECT_EQ(running.raises(), 0);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

// The uninstaller stands in as a script that says it runs and ends when the test lets it.
const char* const WaitingUninstaller = R"(#!/bin/sh
touch started
while [ ! -e release ]; do sleep 0.02; done
)";

class UninstallerWait : public TimerAppTest {
protected:
    void installUninstaller() {
        drive.write("Quorp.exe", WaitingUninstaller);
        std::filesystem::permissions(drive.installed("Quorp.exe"),
                                     std::filesystem::perms::owner_all);
    }

    // Clicks "U" and, once the uninstaller runs, does what the test does meanwhile; the
    // uninstaller ends when that is done. Returns when the click does, after the wait.
    void whileTheUninstallerRuns(const std::function<void()>& meanwhile) {
        bool ran = false;
        QTimer::singleShot(0, &mainWindow(), [&] {
            EXPECT_TRUE(QTest::qWaitFor(
                [this] { return std::filesystem::exists(drive.installed("started")); }, 10000));
            meanwhile();
            ran = true;
            drive.write("release", "");
        });
        QTest::mouseClick(button("uninstallButton"), Qt::LeftButton);
        EXPECT_TRUE(ran) << "the click returned before the uninstaller had ended";
    }

    std::optional<platform::RequestClient::Reply> ask(Request request) {
        return endpoint_testing::askServed(Title, lineOf(request));
    }

    // Lets the event loop serve what has come (a signal's byte, a request's line).
    static void serveWhatCame() {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};

struct RefusedCase {
    const char* name;
    Request request;
    bool sessionRunning;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandDuringTheWait : public UninstallerWait,
                             public testing::WithParamInterface<RefusedCase> {};

TEST_P(CommandDuringTheWait, IsRefusedAtOnceAndNeverCarriedOutAfter) {
    const RefusedCase& c = GetParam();
    installDataFiles();
    installUninstaller();
    start();
    if (c.sessionRunning) {
        clickAt("startButton", 10, 0, 0);
        tickAt(10, 0, 5);
    }
    std::optional<platform::RequestClient::Reply> reply;
    whileTheUninstallerRuns([&] { reply = ask(c.request); });

    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->outcome, platform::RequestClient::Reply::Outcome::Answered);
    EXPECT_EQ(reply->line, "error\tthe uninstaller is running: nothing was done (try again once "
                           "it has ended)");
    serveWhatCame();
    EXPECT_EQ(day().running(), c.sessionRunning);
    EXPECT_EQ(day().sessionCount(), 0);
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    EXPECT_TRUE(errors.messages().empty());
    // After the wait the same command is carried out.
    const auto after = ask(c.request);
    ASSERT_TRUE(after);
    EXPECT_NE(after->line.substr(0, 5), "error") << after->line;
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandDuringTheWait,
                         testing::Values(RefusedCase{"Start", Request::Start, false},
                                         RefusedCase{"Stop", Request::Stop, true},
                                         RefusedCase{"Toggle", Request::Toggle, true},
                                         RefusedCase{"Status", Request::Status, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys, clicks, the close box and the press of assistive technology on Stop while the
// uninstaller runs: none acts then, and none is carried out after it.
TEST_F(UninstallerWait, InputDuringTheWaitIsDroppedNotReplayed) {
    installDataFiles();
    installUninstaller();
    start();
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 0, 5);
    QAbstractButton* stop = button("stopButton");
    stop->setFocus(Qt::TabFocusReason);
    whileTheUninstallerRuns([&] {
        QTest::keyClick(stop, Qt::Key_Space);
        QTest::keyClick(stop, Qt::Key_Return);
        QTest::keyClick(&mainWindow(), Qt::Key_Tab);
        QTest::mouseClick(stop, Qt::LeftButton);
        QTest::mouseClick(button("clearDayButton"), Qt::LeftButton);
        EXPECT_FALSE(mainWindow().close());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(stop);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press in the wait's last moment: its click comes after the uninstaller's end.
    });

    EXPECT_FALSE(stop->isDown());
    serveWhatCame();
    EXPECT_TRUE(day().running());
    EXPECT_EQ(day().sessionCount(), 0);
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    // The window takes input again.
    clickAt("stopButton", 10, 5, 0);
    EXPECT_FALSE(day().running());
    EXPECT_EQ(day().sessionCount(), 1);
}

// The clock stands still while the uninstaller runs, and ticks as before once it has ended.
TEST_F(UninstallerWait, NoTickDuringTheWait) {
    installDataFiles();
    installUninstaller();
    start();
    secondTimer()->setEnabled(true);
    bool tickingMeanwhile = true;
    whileTheUninstallerRuns([&] { tickingMeanwhile = secondTimer()->isEnabled(); });
    EXPECT_FALSE(tickingMeanwhile);
    EXPECT_TRUE(secondTimer()->isEnabled());
}

struct EndDuringTheWaitCase {
    const char* name;
    std::vector<Way> ways;
    // The session from 10:00 to 10:20 reached the day history.
    bool saved;
};

void PrintTo(const EndDuringTheWaitCase& c, std::ostream* os) {
    *os << c.name;
}

class EndDuringTheWait : public UninstallerWait,
                         public testing::WithParamInterface<EndDuringTheWaitCase> {};

TEST_P(EndDuringTheWait, IsTakenOnceTheWaitIsOverByItsRule) {
    const EndDuringTheWaitCase& c = GetParam();
    installDataFiles();
    installUninstaller();
    start();
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 20, 0);
    setTime(10, 20, 0, 500);
    bool endingMeanwhile = true;
    QTimer::singleShot(0, &mainWindow(), [&] {
        whileTheUninstallerRuns([&] {
            for (const Way way : c.ways) {
                endBy(way);
                serveWhatCame();
            }
            // A request asked after it has been served before it.
            (void)ask(Request::Status);
            endingMeanwhile = app->ending();
        });
    });
    EXPECT_EQ(runUntilTheEnd(), 0);
    EXPECT_FALSE(endingMeanwhile);
    EXPECT_TRUE(app->ending());
    if (c.saved)
        EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:20:00\r\n");
    else
        EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    EXPECT_TRUE(errors.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndDuringTheWait,
    testing::Values(EndDuringTheWaitCase{"QuitRequestSavesNothing", {Way::QuitRequest}, false},
                    EndDuringTheWaitCase{"TerminateSavesTheSession", {Way::Terminate}, true},
                    // The uninstaller removed the files meanwhile: a save would make them again.
                    EndDuringTheWaitCase{"QuitRequestAfterTerminateSavesNothing",
                                         {Way::Terminate, Way::QuitRequest},
                                         false}),
    [](const auto& info) { return std::string(info.param.name); });

// The uninstaller's dialog takes the focus from the timer, as it does on a desktop; once it has
// ended the focus is back on the control that had it (and told to assistive technology, which
// e2e.uninstall_screen_reader hears).
TEST_F(UninstallerWait, AfterTheWaitTheFocusIsWhereItWas) {
    installDataFiles();
    installUninstaller();
    start();
    mainWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    QAbstractButton* uninstall = button("uninstallButton");
    uninstall->setFocus(Qt::TabFocusReason);
    whileTheUninstallerRuns([] { QApplication::focusWidget()->clearFocus(); });
    EXPECT_EQ(QApplication::focusWidget(), uninstall);
}

// A command that fails while the box of an earlier failure is open is answered with the message,
// and shows no second box; once the box is closed, the next failure shows one again. The day
// history cannot be saved: each Stop fails, and a Start before it makes sure a session runs.
TEST_F(TimerAppTest, FailingCommandsShowOneBoxAtATime) {
    installDataFiles();
    start();
    std::filesystem::remove(drive.installed("mhf.his"));
    std::filesystem::create_directory(drive.installed("mhf.his"));
    const auto failedStop = [] {
        const auto started = endpoint_testing::askServed(Title, lineOf(Request::Start));
        const auto stopped = endpoint_testing::askServed(Title, lineOf(Request::Stop));
        EXPECT_TRUE(started && started->line == "ok");
        return stopped ? stopped->line : std::string("no answer");
    };
    std::vector<QString> shown;
    std::vector<std::string> answersWhileOpen;
    platform::setErrorBoxSink([&](const QString&, const QString& text) {
        shown.push_back(text);
        if (shown.size() > 1)
            return;
        for (int i = 0; i < 3; ++i)
            answersWhileOpen.push_back(failedStop());
        // As an open box does, the event loop runs.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    });

    const std::string first = failedStop();
    EXPECT_EQ(first.substr(0, 6), "error\t");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(answersWhileOpen.size(), 3u);
    for (const std::string& answer : answersWhileOpen)
        EXPECT_EQ(answer.substr(0, 6), "error\t") << answer;
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].toStdString(), first.substr(6) + ".");

    EXPECT_EQ(failedStop().substr(0, 6), "error\t");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 5000));
}

} // namespace
