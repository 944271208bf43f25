#include "TimerFixture.h"

#include "StatusPanels.h"
#include "platform/ErrorBox.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

class Reminders : public TimerFixture {
protected:
    // A day with the given settings, the timer started at 9:15.
    MainWindow& startWith(const std::string& work, const std::string& breakPeriod,
                          const std::string& breakfast = "8:00:00",
                          const std::string& lunch = "13:00:00",
                          const std::string& dinner = "19:00:00") {
        installDataFiles("15.12.2026");
        drive.write("mofft.opt",
                    settings("15.12.2026", work, breakPeriod, breakfast, lunch, dinner));
        return start();
    }
    void press(QPushButton* button, int h, int m, int s) {
        setTime(h, m, s);
        QTest::mouseClick(button, Qt::LeftButton);
        form().secondTimer->setEnabled(false);
    }
    // The elapsed texts (from a start at 10:00:00) at which a reminder of the player came,
    // each tick looked at on its own.
    std::vector<std::string> remindersBetween(platform::SoundPlayer& player, int fromMinute,
                                              int toMinute) {
        std::vector<std::string> seen;
        for (int second = fromMinute * 60; second <= toMinute * 60; ++second) {
            const int before = player.requestCount();
            form().releaseFromTop();
            tickAt(10 + second / 3600, second / 60 % 60, second % 60, 20);
            if (player.requestCount() != before) {
                seen.push_back(elapsedText());
                EXPECT_TRUE(form().stayOnTop()) << elapsedText();
            }
        }
        return seen;
    }
};

struct PeriodCase {
    const char* name;
    const char* period;
    std::vector<std::string> reminders;
};

class WorkPeriod : public Reminders, public testing::WithParamInterface<PeriodCase> {};

TEST_P(WorkPeriod, RemindsAtItsThresholdsWhileRunning) {
    MainWindow& f = startWith(GetParam().period, "0:15:00");
    press(f.startButton, 10, 0, 0);
    EXPECT_EQ(remindersBetween(f.workReminderSound, 0, 71), GetParam().reminders);
    EXPECT_EQ(f.breakReminderSound.requestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, WorkPeriod,
    testing::Values(PeriodCase{"Hour", "1:00:00", {"0:55:00", "1:00:00", "1:05:00"}},
                    PeriodCase{"HourWithLeadingZero", "01:00:00", {"0:55:00", "1:05:00"}},
                    PeriodCase{"ThreeMinutes", "0:03:00", {"0:02:00", "0:03:00", "0:08:00"}},
                    PeriodCase{"TwoAndAHalf", "0:02:30", {"0:02:30", "0:07:30"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reminders, EarlyAndOnTimeInOneTickPlayTheSoundOnce) {
    MainWindow& f = startWith("0:02:30", "0:15:00");
    press(f.startButton, 10, 0, 0);
    tickAt(10, 2, 30, 10);
    EXPECT_EQ(f.workReminderSound.requestCount(), 2);
    EXPECT_EQ(f.workReminderSound.startCount(), 1);
}

TEST_F(Reminders, BreakCountsFromStopAndEndsWithStart) {
    MainWindow& f = startWith("1:00:00", "0:15:00");
    press(f.startButton, 9, 0, 0);
    tickAt(9, 59, 0);
    press(f.stopButton, 10, 0, 0);
    EXPECT_EQ(remindersBetween(f.breakReminderSound, 0, 25),
              (std::vector<std::string>{"0:10:00", "0:15:00", "0:20:00"}));
    // A Start before the end of the break ends its reminders.
    press(f.stopButton == nullptr ? nullptr : f.startButton, 10, 30, 0);
    const int before = f.breakReminderSound.requestCount();
    tickAt(10, 45, 0);
    EXPECT_EQ(f.breakReminderSound.requestCount(), before);
}

TEST_F(Reminders, BeforeTheFirstStartTheBreakCountsFromMidnight) {
    MainWindow& f = startWith("1:00:00", "0:15:00");
    std::vector<std::string> seen;
    for (int minute = 9; minute <= 21; ++minute) {
        const int before = f.breakReminderSound.requestCount();
        tickAt(0, minute, 0);
        if (f.breakReminderSound.requestCount() != before)
            seen.push_back(elapsedText());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0:10:00", "0:15:00", "0:20:00"}));
}

TEST_F(Reminders, MouseOverTheFreeAreaReleasesTheWindow) {
    MainWindow& f = startWith("1:00:00", "0:15:00");
    press(f.startButton, 10, 0, 0);
    tickAt(10, 55, 0);
    ASSERT_TRUE(f.stayOnTop());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    // Over a control: nothing changes.
    QMouseEvent overButton(QEvent::MouseMove, QPointF(30, 60), f.mapToGlobal(QPointF(30, 60)),
                           Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &overButton);
    EXPECT_TRUE(f.stayOnTop());
    QMouseEvent overFreeArea(QEvent::MouseMove, QPointF(150, 70), f.mapToGlobal(QPointF(150, 70)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &overFreeArea);
    EXPECT_FALSE(f.stayOnTop());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.pos(), QPoint(-1, -1));
}

TEST_F(Reminders, MealsPlayAtTheirTimeAsStoredWithoutComingToTheFront) {
    MainWindow& f = startWith("1:00:00", "0:15:00", "8:00", "12:30:00", "19:00:00");
    tickAt(8, 0, 0);
    EXPECT_EQ(f.breakfastSound.requestCount(), 0);
    tickAt(12, 30, 0);
    EXPECT_EQ(f.lunchSound.requestCount(), 1);
    EXPECT_FALSE(f.stayOnTop());
    press(f.startButton, 18, 0, 0);
    tickAt(19, 0, 0);
    EXPECT_EQ(f.dinnerSound.requestCount(), 1);
}

TEST_F(Reminders, LunchAtElevenPlaysWithTheNightGreeting) {
    MainWindow& f = startWith("1:00:00", "0:15:00", "8:00:00", "23:00:00");
    tickAt(23, 0, 0, 5);
    EXPECT_EQ(f.nightSound.startCount(), 1);
    EXPECT_EQ(f.lunchSound.startCount(), 1);
    EXPECT_TRUE(f.nightSound.isPlaying());
    EXPECT_TRUE(f.lunchSound.isPlaying());
}

TEST_F(Reminders, EndOfDayStopsTheClockUntilStartOrStop) {
    MainWindow& f = startWith("1:00:00", "0:15:00");
    f.secondTimer->setEnabled(true);
    tickAt(23, 59, 59, 10);
    EXPECT_FALSE(f.secondTimer->isEnabled());
    EXPECT_TRUE(f.stayOnTop());
    EXPECT_EQ(f.endOfDaySound.requestCount(), 1);
    setTime(8, 0, 0);
    QTest::mouseClick(f.startButton, Qt::LeftButton);
    EXPECT_TRUE(f.secondTimer->isEnabled());
    f.secondTimer->setEnabled(false);
}

struct GreetingCase {
    const char* name;
    int h, m, s, ms;
    const char* player; // empty: none
};

class StartupGreeting : public Reminders, public testing::WithParamInterface<GreetingCase> {};

TEST_P(StartupGreeting, PlaysByTimeOfDay) {
    installDataFiles("15.12.2026");
    setTime(GetParam().h, GetParam().m, GetParam().s, GetParam().ms);
    MainWindow& f = start();
    const std::vector<std::pair<std::string, platform::SoundPlayer*>> players = {
        {"morningSound", &f.morningSound},
        {"daySound", &f.daySound},
        {"eveningSound", &f.eveningSound},
        {"nightSound", &f.nightSound}};
    for (const auto& [name, player] : players)
        EXPECT_EQ(player->startCount(), name == GetParam().player ? 1 : 0) << name;
}

INSTANTIATE_TEST_SUITE_P(Times, StartupGreeting,
                         testing::Values(GreetingCase{"BeforeSeven", 6, 59, 59, 500, "nightSound"},
                                         GreetingCase{"Morning", 9, 15, 0, 0, "morningSound"},
                                         GreetingCase{"Noon", 12, 0, 0, 0, ""},
                                         GreetingCase{"Afternoon", 15, 0, 0, 0, "daySound"},
                                         GreetingCase{"Evening", 18, 0, 0, 0, "eveningSound"},
                                         GreetingCase{"LastSecond", 23, 59, 59, 500, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reminders, MorningTickAfterANightGreetingPlaysBoth) {
    installDataFiles("15.12.2026");
    setTime(6, 59, 59, 500);
    MainWindow& f = start();
    tickAt(7, 0, 0, 10);
    EXPECT_EQ(f.nightSound.startCount(), 1);
    EXPECT_EQ(f.morningSound.startCount(), 1);
}

TEST_F(Reminders, UnreadableWorkPeriodShowsOneBoxAtATimeAndMealsStillPlay) {
    MainWindow& f = startWith("word", "0:15:00", "8:00:00", "10:30:00");
    press(f.startButton, 10, 0, 0);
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
    EXPECT_EQ(f.lunchSound.requestCount(), 1); // lunch at 10:30:00 played before the failing check
    EXPECT_EQ(f.workReminderSound.requestCount(), 0);
    EXPECT_EQ(f.clockText->text(), QStringLiteral("10:30:01"));
    // Once closed, the next tick reports it again.
    tickAt(10, 30, 5);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Reminders, PlayingSoundIsNotRestarted) {
    setTime(6, 0, 0);
    MainWindow& f = startWith("1:00:00", "0:15:00");
    tickAt(7, 0, 0);
    ASSERT_TRUE(f.morningSound.isPlaying());
    f.morningSound.play();
    EXPECT_EQ(f.morningSound.startCount(), 1);
    EXPECT_EQ(f.morningSound.requestCount(), 2);
}

} // namespace
