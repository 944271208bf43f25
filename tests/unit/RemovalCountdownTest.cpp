// SPDX-License-Identifier: GPL-3.0-or-later
// The uninstaller's wait before the removal, without a window: the elapsed text from the
// confirmation's time of day, and the removal due five seconds after the confirmation's whole
// second on the monotonic clock, whatever is done to the wall clock meanwhile.
#include "uninstaller/core/RemovalCountdown.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Step {
    enum Kind { Tick, WallStep } kind;
    int hour, minute, second, millisecond;
    std::string elapsed; // after a tick
    bool due;            // after a tick
};

struct CountdownCase {
    const char* name;
    int hour, minute, second, millisecond; // of the confirmation
    std::vector<Step> steps;
};

void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << c.name;
}

class RemovalCountdownTest : public testing::TestWithParam<CountdownCase> {
protected:
    testing_support::FixedClock clock{{2026, 12, 15, 10, 0, 0, 0}};
    uninstaller::RemovalCountdown countdown;
};

TEST_P(RemovalCountdownTest, IsDueFiveSecondsAfterTheConfirmationOnTheMonotonicClock) {
    const CountdownCase& c = GetParam();
    EXPECT_EQ(countdown.confirmationTime(), "0:00:00");
    clock.setTime(c.hour, c.minute, c.second, c.millisecond);
    countdown.start();
    for (const Step& step : c.steps) {
        if (step.kind == Step::WallStep) {
            clock.stepWallClock(step.hour, step.minute, step.second, step.millisecond);
            continue;
        }
        SCOPED_TRACE(testing::Message() << "tick at " << step.hour << ':' << step.minute << ':'
                                        << step.second << '.' << step.millisecond);
        // Ticks move both clocks, as time goes by.
        const platform::LocalDateTime before = clock.now();
        clock.setTime(step.hour, step.minute, step.second, step.millisecond);
        if (clock.now().hour < before.hour)
            clock.setDate(2026, 12, 16);
        EXPECT_EQ(countdown.tick(), step.due);
        EXPECT_EQ(countdown.elapsedText(), step.elapsed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemovalCountdownTest,
    testing::Values(
        CountdownCase{"FromTheWholeSecondOfTheConfirmation",
                      10,
                      0,
                      0,
                      400,
                      {{Step::Tick, 10, 0, 4, 999, "0:00:04", false},
                       {Step::Tick, 10, 0, 5, 0, "0:00:05", true}}},
        CountdownCase{"AcrossMidnight",
                      23,
                      59,
                      58,
                      0,
                      {{Step::Tick, 0, 0, 2, 0, "0:00:04", false},
                       {Step::Tick, 0, 0, 3, 0, "0:00:05", true}}},
        // Time synchronisation sets the wall clock back an hour right after the confirmation:
        // the elapsed text wraps round the day, but the files stay until five seconds have passed.
        CountdownCase{"WallClockSetBack",
                      10,
                      0,
                      0,
                      0,
                      {{Step::WallStep, 9, 0, 0, 0, "", false},
                       {Step::Tick, 9, 0, 2, 0, "23:00:02", false},
                       {Step::Tick, 9, 0, 4, 999, "23:00:04", false},
                       {Step::Tick, 9, 0, 5, 0, "23:00:05", true}}},
        // The end of summer time: the wall clock repeats an hour.
        CountdownCase{"WallClockSetForward",
                      10,
                      0,
                      0,
                      0,
                      {{Step::WallStep, 11, 0, 0, 0, "", false},
                       {Step::Tick, 11, 0, 2, 0, "1:00:02", false},
                       {Step::Tick, 11, 0, 5, 0, "1:00:05", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
