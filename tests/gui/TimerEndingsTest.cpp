// SPDX-License-Identifier: GPL-3.0-or-later
// The ways the timer ends, each alone on a loaded work day with a session of twenty minutes: what
// each saves, where a failure is told (a box for the close, the log otherwise), whether the
// timer ends, and what the one-copy lock says meanwhile. The session's end comes as a real
// signal to the process.
#include "gui/TimerParts.h"
#include "platform/ErrorBox.h"
#include "platform/SecondTimer.h"
#include "platform/SingleInstanceLock.h"

#include <QTest>
#include <QTimer>
#include <csignal>
#include <string>
#include <vector>

using namespace timer;

namespace {

using testing_support::emptyHistory;

enum class Way { Close, Quit, SessionEnd, SessionSave };

struct EndingCase {
    const char* name;
    Way way;
    // Start-up was done when the way came.
    bool started;
    bool dayFileBlocked;
    // The session reached the day history.
    bool saved;
    bool ends;
    // The box shown, and the line the log has; none: no box, no line of the timer's.
    const char* box;
    const char* logLine;
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char* CannotSave =
    "Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". Is a directory";

class EndingWay : public TimerParts, public testing::WithParamInterface<EndingCase> {
protected:
    // Whether the close let the window close; the other ways have no say.
    bool endBy(Way way) {
        switch (way) {
        case Way::Close:
            return endings.close();
        case Way::Quit:
            endings.quit();
            break;
        case Way::SessionEnd:
            std::raise(SIGTERM);
            EXPECT_TRUE(QTest::qWaitFor([this] { return endings.ending(); }, 5000));
            break;
        case Way::SessionSave:
            endings.saveForSession();
            break;
        }
        return true;
    }
};

TEST_P(EndingWay, SavesByItsRuleAndTellsWhereItSays) {
    const EndingCase& c = GetParam();
    runSession();
    if (c.started)
        endings.started();
    if (c.dayFileBlocked)
        blockDayHistory();
    testing::internal::CaptureStderr();
    const bool closed = endBy(c.way);
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(endings.ending(), c.ends);
    EXPECT_EQ(closed, c.ends || c.way != Way::Close);
    if (c.dayFileBlocked)
        EXPECT_TRUE(std::filesystem::is_directory(drive.installed("mhf.his")));
    else if (c.saved)
        EXPECT_TRUE(sessionSaved()) << drive.read("mhf.his");
    else
        EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    if (c.box)
        EXPECT_EQ(errors.messages(), std::vector<QString>{QString::fromUtf8(c.box)});
    else
        EXPECT_TRUE(errors.messages().empty());
    if (c.logLine)
        EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("VAROZ: "), std::string::npos) << log;
    // A timer that ends once it runs is asked nothing more.
    if (c.started) {
        EXPECT_EQ(server.isListening(), !c.ends);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndingWay,
    testing::Values(
        EndingCase{"CloseSaves", Way::Close, true, false, true, true, nullptr, nullptr},
        EndingCase{"CloseThatCannotSaveTellsInABoxAndRunsOn", Way::Close, true, true, false, false,
                   "Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". Is a "
                   "directory.",
                   nullptr},
        EndingCase{"QuitSavesNothing", Way::Quit, true, false, false, true, nullptr, nullptr},
        EndingCase{"SessionEndSaves", Way::SessionEnd, true, false, true, true, nullptr, nullptr},
        EndingCase{"SessionEndThatCannotSaveTellsTheLog", Way::SessionEnd, true, true, false, true,
                   nullptr, CannotSave},
        EndingCase{"SessionSaveSavesAndRunsOn", Way::SessionSave, true, false, true, false, nullptr,
                   nullptr},
        EndingCase{"SessionSaveThatCannotSaveTellsTheLog", Way::SessionSave, true, true, false,
                   false, nullptr, CannotSave},
        EndingCase{"QuitDuringStartUpSavesNothing", Way::Quit, false, false, false, true, nullptr,
                   nullptr},
        EndingCase{"SessionEndDuringStartUpSavesNothing", Way::SessionEnd, false, false, false,
                   true, nullptr, nullptr},
        EndingCase{"SessionSaveDuringStartUpSavesNothing", Way::SessionSave, false, false, false,
                   false, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

class TimerEndingsTest : public TimerParts {
protected:
    // The lock as a second start finds it.
    bool saysClosing() const {
        const platform::SingleInstanceLock second(Title);
        EXPECT_TRUE(second.anotherRunning());
        return second.holderClosing();
    }
};

// While the close's box is open the lock says the timer is closing; once the close has failed
// and the timer runs on, it no longer does.
TEST_F(TimerEndingsTest, CloseSaysItIsClosingOnlyWhileItRuns) {
    runSession();
    endings.started();
    blockDayHistory();
    std::vector<bool> closingAtTheBox;
    platform::setErrorBoxSink([&](const QString&, const QString&) {
        closingAtTheBox.push_back(saysClosing());
        EXPECT_TRUE(endings.closing());
    });

    EXPECT_FALSE(saysClosing());
    EXPECT_FALSE(endings.close());
    EXPECT_EQ(closingAtTheBox, std::vector<bool>{true});
    EXPECT_FALSE(saysClosing());
    EXPECT_FALSE(endings.closing());

    std::filesystem::remove(drive.installed("mhf.his"));
    EXPECT_TRUE(endings.close());
    EXPECT_TRUE(saysClosing()) << "a closed timer says it is closing until its process ends";
}

// A quit request taken while the close's box is open: the close lets the window close, and
// nothing more is shown or saved.
TEST_F(TimerEndingsTest, QuitDuringTheCloseBoxEndsWithNothingMoreShown) {
    runSession();
    endings.started();
    blockDayHistory();
    int boxes = 0;
    platform::setErrorBoxSink([&](const QString&, const QString&) {
        ++boxes;
        endings.quit();
    });

    EXPECT_TRUE(endings.close());
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(endings.ending());
    EXPECT_FALSE(server.isListening());
}

// While the uninstaller runs (a script of the test's, which ends when the test lets it), the ways
// wait for its end: the session's end, the session's save and then the uninstaller's quit
// request come meanwhile, and once the wait is over the quit is taken, nothing saved.
TEST_F(TimerEndingsTest, WaysDuringTheUninstallersWaitAreTakenAfterItTheQuitFirst) {
    drive.write("Quorp.exe", "#!/bin/sh\nwhile [ ! -e release ]; do sleep 0.02; done\n");
    std::filesystem::permissions(drive.installed("Quorp.exe"), std::filesystem::perms::owner_all);
    runSession();
    endings.started();
    platform::SecondTimer tick;
    endings.stopAtTheEnd(tick);
    bool endingMeanwhile = true;
    QTimer::singleShot(0, [&] {
        endings.endWithSession();
        endings.saveForSession();
        endings.quit();
        endingMeanwhile = endings.ending();
        drive.write("release", "");
    });
    bool endTaken = false;
    uninstallerWait.run(tick, [&] {
        endTaken = endings.takeEndAfterTheWait();
        endings.takeSaveAfterTheWait();
        return endings.running();
    });

    EXPECT_FALSE(endingMeanwhile);
    EXPECT_TRUE(endTaken);
    EXPECT_TRUE(endings.ending());
    EXPECT_FALSE(tick.isEnabled());
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    EXPECT_TRUE(errors.messages().empty());
}

// The session's save alone during the wait is taken after it, and the timer runs on.
TEST_F(TimerEndingsTest, SaveDuringTheUninstallersWaitIsTakenAfterIt) {
    drive.write("Quorp.exe", "#!/bin/sh\nwhile [ ! -e release ]; do sleep 0.02; done\n");
    std::filesystem::permissions(drive.installed("Quorp.exe"), std::filesystem::perms::owner_all);
    runSession();
    endings.started();
    platform::SecondTimer tick;
    bool savedMeanwhile = true;
    QTimer::singleShot(0, [&] {
        endings.saveForSession();
        savedMeanwhile = sessionSaved();
        drive.write("release", "");
    });
    bool endTaken = true;
    uninstallerWait.run(tick, [&] {
        endTaken = endings.takeEndAfterTheWait();
        endings.takeSaveAfterTheWait();
        return endings.running();
    });

    EXPECT_FALSE(savedMeanwhile);
    EXPECT_FALSE(endTaken);
    EXPECT_TRUE(sessionSaved()) << drive.read("mhf.his");
    EXPECT_FALSE(endings.ending());
}

} // namespace
