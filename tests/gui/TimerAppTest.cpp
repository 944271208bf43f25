// The ways the timer ends, each with its own rule, and the one-copy check: a quit request or the
// session's end while a start-up box is open ends the timer with nothing written and no window
// left; once it runs, the close and the session's end save, a quit request does not, and only
// the close shows boxes, the others tell the log. Requests come for real: through the endpoint
// in the fixture's own runtime folder, and as signals sent to the process.
#include "QtPrinters.h"
#include "TimerFixture.h"
#include "platform/ErrorBox.h"
#include "platform/QuitEndpoint.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <map>

using namespace timer;

namespace {

using testing_support::crlf;
using testing_support::emptyHistory;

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
            EXPECT_TRUE(platform::postQuitRequest(QStringLiteral("VAROZ")));
            break;
        case Way::Terminate:
            std::raise(SIGTERM);
            break;
        case Way::HangUp:
            std::raise(SIGHUP);
            break;
        }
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
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("'many' is not a valid integer value.")});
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
    // Only keeps a timer that never ends from hanging the suite.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    watchdog.start(10000);
    testing::internal::CaptureStderr();
    const int exitCode = QApplication::exec();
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

} // namespace
