// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Errors.h"
#include "support/TestSupport.h"
#include "timer/core/KeptDataFiles.h"
#include "timer/core/Reminders.h"

#include <gtest/gtest.h>
#include <optional>

using namespace timer;

namespace {

using common::parseTime;

// Computed in doubles, but the sum is a whole number of milliseconds and therefore exact before
// the division.
common::DayFraction at(int h, int m, int s, int ms = 0) {
    return (h * 3'600'000.0 + m * 60'000.0 + s * 1000.0 + ms) / common::MillisecondsPerDay;
}

struct GreetingCase {
    const char* name;
    common::DayFraction time;
    std::optional<TimerSound> greeting;
};

class GreetingChoice : public testing::TestWithParam<GreetingCase> {};

TEST_P(GreetingChoice, ByTimeOfDayWithExclusiveBounds) {
    EXPECT_EQ(greetingFor(GetParam().time), GetParam().greeting);
}

// Each bound belongs to neither neighbour: 7:00:00 sharp gives no greeting, while 6:59:59.500 is
// still night. One millisecond past midnight or noon is enough for the next greeting. Night ends
// before midnight, as 23:59:59.500 already has none.
INSTANTIATE_TEST_SUITE_P(
    Times, GreetingChoice,
    testing::Values(GreetingCase{"Midnight", at(0, 0, 0), std::nullopt},
                    GreetingCase{"JustAfterMidnight", at(0, 0, 0, 1), TimerSound::Night},
                    GreetingCase{"BeforeSeven", at(6, 59, 59, 500), TimerSound::Night},
                    GreetingCase{"Seven", at(7, 0, 0), std::nullopt},
                    GreetingCase{"Morning", at(9, 15, 0), TimerSound::Morning},
                    GreetingCase{"Noon", at(12, 0, 0), std::nullopt},
                    GreetingCase{"Afternoon", at(12, 0, 0, 1), TimerSound::Day},
                    GreetingCase{"Five", at(17, 0, 0), std::nullopt},
                    GreetingCase{"Evening", at(22, 59, 59, 999), TimerSound::Evening},
                    GreetingCase{"Eleven", at(23, 0, 0), std::nullopt},
                    GreetingCase{"Night", at(23, 30, 0), TimerSound::Night},
                    GreetingCase{"LastSecond", at(23, 59, 59, 500), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct ThresholdCase {
    const char* name;
    const char* period;
    const char* early;
    const char* late;
};

class Thresholds : public testing::TestWithParam<ThresholdCase> {};

TEST_P(Thresholds, FiveMinutesEitherSideAsFormatted) {
    EXPECT_EQ(earlyThreshold(GetParam().period), GetParam().early);
    EXPECT_EQ(lateThreshold(GetParam().period), GetParam().late);
}

// The thresholds are the period minus and plus five minutes, passed through the time format. For
// 0:03:00 the early one is -2 minutes, shown as 0:02:00; for 0:02:30 it equals the period itself.
// 23:58:00 plus five minutes passes midnight and gives 0:03:00.
INSTANTIATE_TEST_SUITE_P(
    Periods, Thresholds,
    testing::Values(ThresholdCase{"Hour", "1:00:00", "0:55:00", "1:05:00"},
                    ThresholdCase{"HourLeadingZero", "01:00:00", "0:55:00", "1:05:00"},
                    ThresholdCase{"HourNoSeconds", "1:00", "0:55:00", "1:05:00"},
                    ThresholdCase{"ShorterThanFive", "0:03:00", "0:02:00", "0:08:00"},
                    ThresholdCase{"TwoAndHalf", "0:02:30", "0:02:30", "0:07:30"},
                    ThresholdCase{"Break", "0:15:00", "0:10:00", "0:20:00"},
                    ThresholdCase{"LateWraps", "23:58:00", "23:53:00", "0:03:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Thresholds, UnreadablePeriodNamesItsText) {
    // Streaming the period into the assertion shows which of the three texts failed.
    for (const char* period : {"", "word", "1:60"}) {
        EXPECT_THROW(earlyThreshold(period), platform::ConvertError) << period;
        EXPECT_THROW(lateThreshold(period), platform::ConvertError) << period;
    }
}

// The path as the program names it; the temporary drive shows the same file under its bare name.
const std::string History = "C:\\Program Files\\ZUL\\VAROZ\\mhf.his";

TEST(DataFiles, BuiltInContentNeverReplacesAnExistingFile) {
    testing_support::TempDriveC drive;
    LineList builtIn(LineList::emptyLines(216));
    // No file yet: the built-in list may make one.
    saveDataFile(builtIn, History);
    EXPECT_EQ(drive.read("mhf.his"), LineList::emptyLines(216));
    // A file that is there and was not read is kept, with a message naming it.
    drive.write("mhf.his", "3\r\n1:00:00");
    try {
        saveDataFile(builtIn, History);
        FAIL();
    } catch (const platform::FileCreateError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create file \"" + History +
                      "\". It was not read at start-up and is kept as it was");
    }
    EXPECT_EQ(drive.read("mhf.his"), "3\r\n1:00:00");
    // Once loaded from a file, the list is the user's data and is saved.
    LineList loaded;
    // Loading changes the standing of the list, so the same save that was refused above now
    // replaces the file.
    loaded.loadFile(History);
    loaded.replaceLine(0, "4");
    saveDataFile(loaded, History);
    EXPECT_EQ(drive.read("mhf.his"), "4\r\n1:00:00");
}

TEST(DataFiles, HistoriesGrowToTakeTheirNextEntry) {
    LineList history("0\r\n\r\n");
    // The second argument is the index of the line to be written, so index 5 needs six lines.
    // Without the call the list would have no such line to replace.
    makeRoomFor(history, 5, History);
    history.replaceLine(5, "0:10:00");
    EXPECT_EQ(history.lineCount(), 6);
    EXPECT_EQ(history.lineAt(5), "0:10:00");
    // A count far beyond any real history does not grow the list past its capacity, and says so
    // rather than letting the entry be dropped.
    try {
        // One more than the largest 32-bit int: the index must be compared as a long long, since
        // narrowing it first would turn it negative.
        makeRoomFor(history, 2'147'483'647LL + 1, History);
        // This records the failure without leaving the test, so the line count below is still
        // checked.
        ADD_FAILURE() << "no refusal";
    } catch (const platform::FileCreateError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + std::string(History) +
                                                 "\". Text exceeds memo capacity");
    }
    EXPECT_EQ(history.lineCount(), 6);
}

} // namespace
