// SPDX-License-Identifier: GPL-3.0-or-later
// Time asleep during a session: the watch's offer from the login manager's signals or from the
// clock since boot running ahead of the monotonic clock, what leaving it out does to the
// session, and the wall clock set by hand, which is no sleep, on a work day with a temporary
// drive C: and the clocks set by the test.
#include "timer/core/SleepWatch.h"
#include "common/TimeText.h"
#include "platform/Clock.h"
#include "support/DayFiles.h"
#include "support/TestSupport.h"
#include "timer/core/WorkDay.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace timer;

namespace {

struct Step {
    enum Kind {
        Start,        // Start at the time
        Stop,         // Stop at the time
        Tick,         // the clock moves on to the time, awake, and the day ticks
        Asleep,       // the computer sleeps until the time: the wall clock and the clock
                      // since boot move on, the monotonic clock stands still
        ClockSet,     // the wall clock is set to the time: no other clock moves
        LoginManager, // the login manager is there
        Sleeps,       // the login manager: going to sleep
        Wakes,        // the login manager: woke up
    };
    Kind kind;
    int h = 0, m = 0, s = 0, ms = 0;
};

struct SleepCase {
    const char* name;
    std::vector<Step> steps;
    const char* offered; // the time asleep offered, "" for none
    // After leaving it out (when offered) and a tick at 12:00:00: the elapsed text.
    const char* elapsedAtNoon;
};

void PrintTo(const SleepCase& sleepCase, std::ostream* os) {
    *os << sleepCase.name;
}

class SleepFixture : public testing::Test {
protected:
    void SetUp() override {
        testing_support::installDataFiles(drive, "15.12.2026");
        day.load();
        day.loadAllTimeHistory();
    }
    void run(const Step& step) {
        switch (step.kind) {
        case Step::Start:
            clock.setTime(step.h, step.m, step.s, step.ms);
            day.start();
            break;
        case Step::Stop:
            clock.setTime(step.h, step.m, step.s, step.ms);
            day.stop();
            break;
        case Step::Tick:
            clock.setTime(step.h, step.m, step.s, step.ms);
            day.tick();
            break;
        case Step::Asleep:
            clock.sleepUntil(step.h, step.m, step.s, step.ms);
            break;
        case Step::ClockSet:
            clock.stepWallClock(step.h, step.m, step.s, step.ms);
            break;
        case Step::LoginManager:
            watch.setLoginManagerPresent(true);
            break;
        case Step::Sleeps:
            watch.goingToSleep();
            break;
        case Step::Wakes:
            watch.wokeUp();
            break;
        }
    }
    std::string offered() const {
        const auto offer = watch.offer();
        return offer ? common::formatTime(*offer / common::MillisecondsPerDay) : "";
    }

    testing_support::TempDriveC drive;
    testing_support::FixedClock clock{{2026, 12, 15, 9, 0, 0, 0}};
    WorkDay day;
    SleepWatch watch{day};
};

class SleepWatchTest : public SleepFixture, public testing::WithParamInterface<SleepCase> {};

using S = Step;

const SleepCase SleepCases[] = {
    {"ClockJumpDuringSession",
     {{S::Start, 9}, {S::Tick, 9, 10}, {S::Asleep, 11, 10}, {S::Tick, 11, 10, 1}},
     "2:00:00",
     "1:00:00"},
    // The ticks' milliseconds differ a little before and after the sleep: the offer is the
    // sleep in whole seconds, as the elapsed time counts, not a second short.
    {"JumpBetweenTicksAFewMillisecondsApart",
     {{S::Start, 9}, {S::Tick, 9, 10, 0, 15}, {S::Asleep, 11, 10, 0, 13}, {S::Tick, 11, 10, 1, 15}},
     "2:00:00",
     "1:00:00"},
    {"JumpOfAMinuteIsNoSleep",
     {{S::Start, 9}, {S::Tick, 9, 10}, {S::Asleep, 9, 11}, {S::Tick, 9, 11, 0}},
     "",
     "3:00:00"},
    {"JumpJustOverAMinute",
     {{S::Start, 9}, {S::Tick, 9, 10}, {S::Asleep, 9, 11, 1}, {S::Tick, 9, 11, 2}},
     "0:01:01",
     "2:58:59"},
    {"TwoSleepsAddUp",
     {{S::Start, 9},
      {S::Tick, 9, 10},
      {S::Asleep, 10, 10},
      {S::Tick, 10, 10, 1},
      {S::Asleep, 10, 40},
      {S::Tick, 10, 40, 1}},
     "1:29:59",
     "1:30:01"},
    {"SleepOnABreakIsNotOffered",
     {{S::Start, 8},
      {S::Tick, 8, 30},
      {S::Stop, 9},
      {S::Tick, 9, 10},
      {S::Asleep, 11, 10},
      {S::Tick, 11, 10, 1}},
     "",
     "3:00:00"},
    {"StopAfterTheSleepWithdrawsTheOffer",
     {{S::Start, 9},
      {S::Tick, 9, 10},
      {S::Asleep, 11, 10},
      {S::Tick, 11, 10, 1},
      {S::Stop, 11, 20}},
     "",
     "0:40:00"},
    {"LoginManagerSaysHowLong",
     {{S::LoginManager},
      {S::Start, 9},
      {S::Tick, 9, 10},
      {S::Sleeps},
      {S::Asleep, 10, 40},
      {S::Wakes},
      {S::Tick, 10, 40, 1}},
     "1:30:00",
     "1:30:00"},
    {"WithALoginManagerAJumpIsNoSleep",
     {{S::LoginManager}, {S::Start, 9}, {S::Tick, 9, 10}, {S::Asleep, 11, 10}, {S::Tick, 11, 10}},
     "",
     "3:00:00"},
    {"SleepThatBeganBeforeTheSessionIsNotOffered",
     {{S::LoginManager}, {S::Sleeps}, {S::Start, 9}, {S::Asleep, 10}, {S::Wakes}},
     "",
     "3:00:00"},
    // The wall clock set during a session is neither sleep nor work: the session counts the
    // seconds that passed.
    {"ClockSetForwardIsNoSleep",
     {{S::Start, 9}, {S::Tick, 9, 10}, {S::ClockSet, 11, 10}, {S::Tick, 11, 10, 1}},
     "",
     "1:00:00"},
    {"ClockSetBackCountsWhatPassed",
     {{S::Start, 9}, {S::Tick, 9, 10}, {S::ClockSet, 7, 10}, {S::Tick, 7, 10, 1}},
     "",
     "5:00:00"},
    {"ClockSetForwardAndBackIsNoSleep",
     {{S::Start, 9},
      {S::Tick, 9, 10},
      {S::ClockSet, 12, 10},
      {S::Tick, 12, 10, 1},
      {S::ClockSet, 9, 10, 2},
      {S::Tick, 9, 10, 3}},
     "",
     "2:59:59"},
    {"LoginManagerSleepWhileTheClockIsSet",
     {{S::LoginManager},
      {S::Start, 9},
      {S::Tick, 9, 10},
      {S::Sleeps},
      {S::Asleep, 10, 10},
      {S::ClockSet, 9, 40},
      {S::Wakes},
      {S::Tick, 9, 40, 1}},
     "1:00:00",
     "2:30:00"},
};

TEST_P(SleepWatchTest, OffersTheTimeAsleepAndLeavesItOut) {
    for (const Step& step : GetParam().steps)
        run(step);
    EXPECT_EQ(offered(), GetParam().offered);
    watch.leaveOut();
    EXPECT_FALSE(watch.offer());
    clock.setTime(12, 0, 0);
    day.tick();
    EXPECT_EQ(day.elapsedText(), GetParam().elapsedAtNoon);
}

INSTANTIATE_TEST_SUITE_P(Cases, SleepWatchTest, testing::ValuesIn(SleepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Across the change to summer time (Europe/Berlin, 29.03.2026: 2:00 is followed by 3:00) the
// local time of day jumps an hour ahead while one second passes: no sleep. A real sleep across
// it is offered at its real length.
class SleepAcrossSummerTime : public SleepFixture, public testing::WithParamInterface<SleepCase> {
protected:
    void SetUp() override {
        clock.set({2026, 3, 29, 1, 0, 0, 0});
        // Without the zone's rules there would be no change to test.
        ASSERT_EQ(platform::epochMillisecondsOf({2026, 3, 29, 3, 0, 0, 0}) -
                      platform::epochMillisecondsOf({2026, 3, 29, 1, 59, 59, 0}),
                  1000)
            << "the time zone Europe/Berlin is not installed (tzdata)";
        testing_support::installDataFiles(drive, "29.03.2026");
        day.load();
        day.loadAllTimeHistory();
    }

    testing_support::TimeZone zone{"Europe/Berlin"};
};

const SleepCase SummerTimeCases[] = {
    // The session counts the time that passed, not the hour the clock skipped: 1:59 to 12:00
    // is nine hours and one minute that day.
    {"ClockChangeIsNoSleep",
     {{S::Start, 1, 59}, {S::Tick, 1, 59, 59}, {S::Tick, 3, 0, 0}, {S::Tick, 3, 0, 1}},
     "",
     "9:01:00"},
    {"SleepAcrossTheChange",
     {{S::Start, 1}, {S::Tick, 1, 30}, {S::Asleep, 4, 30}, {S::Tick, 4, 30, 1}},
     "2:00:00",
     "8:00:00"},
    {"LoginManagerSleepAcrossTheChange",
     {{S::LoginManager},
      {S::Start, 1},
      {S::Tick, 1, 30},
      {S::Sleeps},
      {S::Asleep, 4, 30},
      {S::Wakes},
      {S::Tick, 4, 30, 1}},
     "2:00:00",
     "8:00:00"},
};

TEST_P(SleepAcrossSummerTime, OffersOnlyTheTimeAsleep) {
    for (const Step& step : GetParam().steps)
        run(step);
    EXPECT_EQ(offered(), GetParam().offered);
    watch.leaveOut();
    clock.setTime(12, 0, 0);
    day.tick();
    EXPECT_EQ(day.elapsedText(), GetParam().elapsedAtNoon);
}

INSTANTIATE_TEST_SUITE_P(Cases, SleepAcrossSummerTime, testing::ValuesIn(SummerTimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SleepLeftOut : public SleepFixture {};

// The session's Stop records it without the sleep, and the elapsed text shows it at once.
TEST_F(SleepLeftOut, StopRecordsTheSessionWithoutTheSleep) {
    for (const Step& step :
         std::vector<Step>{{S::Start, 9}, {S::Tick, 9, 10}, {S::Asleep, 11, 10}, {S::Tick, 11, 10}})
        run(step);
    ASSERT_EQ(offered(), "2:00:00");
    watch.leaveOut();
    EXPECT_EQ(day.startTime(), "11:00:00");
    EXPECT_EQ(day.elapsedText(), "0:10:00");
    clock.setTime(11, 30, 0);
    day.tick();
    day.stop();
    EXPECT_EQ(day.todayTotal(), "0:30:00");
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:30:00\r\n");
}

// An offer about a session that has ended moves nothing, also when taken from a notification
// that is still on the screen.
TEST_F(SleepLeftOut, AStaleOfferLeavesTheNextSessionAlone) {
    for (const Step& step : std::vector<Step>{{S::Start, 9},
                                              {S::Tick, 9, 10},
                                              {S::Asleep, 11, 10},
                                              {S::Tick, 11, 10},
                                              {S::Stop, 11, 20},
                                              {S::Start, 11, 30}})
        run(step);
    EXPECT_FALSE(day.leaveOut("9:00:00", 2 * 3600 * 1000, platform::bootMilliseconds()));
    watch.leaveOut();
    EXPECT_EQ(day.startTime(), "11:30:00");
}

// Asleep across midnight: the session ended with its day, and only the part of the sleep before
// the end of the day is left out of it.
TEST_F(SleepLeftOut, ASleepPastTheEndOfTheDayLeavesOutOnlyWhatTheDayCounted) {
    for (const Step& step : std::vector<Step>{{S::Start, 22}, {S::Tick, 22, 30}})
        run(step);
    clock.sleepUntil({2026, 12, 16, 8, 0, 0, 0});
    day.tick();
    EXPECT_FALSE(day.ticking());
    EXPECT_EQ(day.elapsedText(), "1:59:59");
    ASSERT_EQ(offered(), "9:30:00");
    watch.leaveOut();
    EXPECT_EQ(day.elapsedText(), "0:30:00");
    EXPECT_EQ(day.startTime(), "23:29:59");
    clock.setTime(8, 10, 0);
    day.stop();
    EXPECT_EQ(day.todayTotal(), "0:30:00");
}

} // namespace
