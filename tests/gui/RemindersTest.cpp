// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window does with what the work day asks for at a tick: it plays the real
// recordings, comes to the front and stays on top until the mouse moves over its free area,
// switches its second timer off at the end of the day, and shows a failing tick in one box at a
// time. When reminders are due is tested on the model.
#include "gui/TimerFixture.h"

#include "gui/QtPrinters.h"
#include "platform/ErrorBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using namespace timer;

namespace {

using testing_support::settingsFile;

class Reminders : public TimerFixture {
protected:
    // A day with the given work period and lunch, the timer started at 9:15.
    MainWindow& startWith(const std::string& work, const std::string& lunch = "13:00:00") {
        installDataFiles("15.12.2026");
        drive.write("mofft.opt",
                    settingsFile("15.12.2026", work, "0:15:00", "8:00:00", lunch, "19:00:00"));
        return start();
    }
    void moveMouse(MainWindow& window, QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
    }
};

TEST_F(Reminders, ReminderBringsTheWindowToTheFrontUntilTheMouseMovesOverItsFreeArea) {
    MainWindow& f = startWith("1:00:00");
    clickAt("startButton", 10, 0, 0);
    EXPECT_FALSE(f.stayOnTop());
    tickAt(10, 55, 0);
    EXPECT_EQ(player(TimerSound::WorkReminder).startCount(), 1);
    ASSERT_TRUE(f.stayOnTop());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    // Over a control: nothing changes.
    moveMouse(f, QPointF(30, 60));
    EXPECT_TRUE(f.stayOnTop());
    moveMouse(f, QPointF(150, 70));
    EXPECT_FALSE(f.stayOnTop());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.pos(), QPoint(-1, -1));
}

TEST_F(Reminders, TwoRemindersInOneTickPlayTheSoundOnce) {
    startWith("0:02:30");
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 2, 30, 10);
    EXPECT_EQ(player(TimerSound::WorkReminder).requestCount(), 2);
    EXPECT_EQ(player(TimerSound::WorkReminder).startCount(), 1);
}

TEST_F(Reminders, SoundsDueTogetherPlayTogether) {
    startWith("1:00:00", "23:00:00");
    tickAt(23, 0, 0, 5);
    EXPECT_TRUE(player(TimerSound::Night).isPlaying());
    EXPECT_TRUE(player(TimerSound::Lunch).isPlaying());
}

TEST_F(Reminders, EndOfDayStopsTheSecondTimerUntilStartOrStop) {
    MainWindow& f = startWith("1:00:00");
    secondTimer()->setEnabled(true);
    tickAt(23, 59, 59, 10);
    EXPECT_FALSE(secondTimer()->isEnabled());
    EXPECT_TRUE(f.stayOnTop());
    EXPECT_EQ(player(TimerSound::EndOfDay).requestCount(), 1);
    setTime(8, 0, 0);
    QTest::mouseClick(button("startButton"), Qt::LeftButton);
    EXPECT_TRUE(secondTimer()->isEnabled());
    secondTimer()->setEnabled(false);
}

TEST_F(Reminders, GreetingPlaysAtStartUp) {
    installDataFiles("15.12.2026");
    setTime(15, 0, 0);
    start();
    EXPECT_EQ(player(TimerSound::Day).startCount(), 1);
    EXPECT_EQ(player(TimerSound::Morning).startCount(), 0);
}

TEST_F(Reminders, UnreadableWorkPeriodShowsOneBoxAtATimeAndTheClockGoesOn) {
    MainWindow& f = startWith("word", "10:30:00");
    clickAt("startButton", 10, 0, 0);
    // While the box is open, the ticks go on and do not open another.
    int nestedTicks = 0;
    std::vector<QString> shown;
    platform::setErrorBoxSink([&](const QString&, const QString& text) {
        shown.push_back(text);
        if (nestedTicks++ < 3)
            tickAt(10, 30, nestedTicks);
    });
    tickAt(10, 30, 0);
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("'word' is not a valid time.")});
    EXPECT_EQ(nestedTicks, 1);
    EXPECT_EQ(player(TimerSound::Lunch).requestCount(), 1); // played before the failing check
    EXPECT_EQ(player(TimerSound::WorkReminder).requestCount(), 0);
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral("ZUL VAROZ version_1.7.17.63                  * 10:30:01 * "));
    EXPECT_EQ(elapsedText(), "0:30:01");
    // Once closed, the next tick reports it again.
    tickAt(10, 30, 5);
    EXPECT_EQ(shown.size(), 2u);
}

} // namespace
