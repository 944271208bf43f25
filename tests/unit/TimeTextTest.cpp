// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TimeText.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

using common::formatTime;
using common::parseTime;

namespace {

// The count stays an integer until this one division, so the same time built in two ways gives the
// same double. Half a day, 43,200,000 ms, becomes 0.5.
double ms(long long milliseconds) {
    return milliseconds / common::MillisecondsPerDay;
}
// The parts are not checked against their ranges; they are simply added up. hms(7, 5, 3) is
// 25,200,000 + 300,000 + 3,000 = 25,503,000 ms.
double hms(int h, int m, int s, int milli = 0) {
    return ms(h * 3'600'000LL + m * 60'000LL + s * 1000LL + milli);
}

// The name becomes the last part of the test's name, so it must be unique within its table and
// hold no blanks or punctuation.
struct FormatCase {
    const char* name;
    double value;
    const char* text;
};

class FormatTimeTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTimeTest, GivesCanonicalText) {
    EXPECT_EQ(formatTime(GetParam().value), GetParam().text);
}

// Many values are sums or differences, as the timer produces them, so they may be negative or
// exceed a day. AcrossMidnight is 10 s - 86,390 s = -86,380 s, shown by its magnitude as 23:59:40.
// WithinHalfMillisecondOfDay is 86,399,999.6 ms, which rounds up to a whole day and then shows as
// 0:00:00.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, FormatTimeTest,
    testing::Values(
        FormatCase{"MillisecondsCutNotRounded", hms(23, 59, 59, 700), "23:59:59"},
        FormatCase{"LastMillisecondOfDay", hms(23, 59, 59, 999), "23:59:59"},
        FormatCase{"DifferenceCutsFraction", hms(12, 0, 5, 999) - hms(12, 0, 0), "0:00:05"},
        FormatCase{"NegativeByMagnitude", hms(10, 0, 0) - hms(10, 0, 5), "0:00:05"},
        FormatCase{"AcrossMidnight", hms(0, 0, 10) - hms(23, 59, 50), "23:59:40"},
        FormatCase{"WholeDaysDropped", hms(20, 0, 0) + hms(5, 0, 0), "1:00:00"},
        FormatCase{"ExactlyOneDay", hms(23, 59, 59) + hms(0, 0, 1), "0:00:00"},
        FormatCase{"ShortPeriodEarly", hms(0, 3, 0) - hms(0, 5, 0), "0:02:00"},
        FormatCase{"TinyPeriodEarly", hms(0, 0, 10) - hms(0, 5, 0), "0:04:50"},
        FormatCase{"LateReminder", hms(0, 5, 0) + hms(0, 0, 15), "0:05:15"},
        FormatCase{"HourLessFive", hms(1, 0, 0) - hms(0, 5, 0), "0:55:00"},
        FormatCase{"Zero", 0.0, "0:00:00"}, FormatCase{"TwoDigitHours", hms(13, 7, 9), "13:07:09"},
        // Rounding to whole milliseconds comes before the cut: 999.5 ms is a whole second,
        // and so is -999.5 ms (halfway to even, not towards plus infinity).
        FormatCase{"HalfwayRoundsToEvenSecond", 999.5 / common::MillisecondsPerDay, "0:00:01"},
        FormatCase{"NegativeHalfwayRoundsToEven", -999.5 / common::MillisecondsPerDay, "0:00:01"},
        FormatCase{"BelowHalfwayIsCut", 999.4 / common::MillisecondsPerDay, "0:00:00"},
        FormatCase{"JustBelowADay", ms(86'399'999), "23:59:59"},
        FormatCase{"WithinHalfMillisecondOfDay", ms(86'400'000) - ms(1) * 0.4, "0:00:00"},
        FormatCase{"NegativeMoreThanADay", -(hms(23, 0, 0) + hms(2, 0, 0)), "1:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    const char* text;
    double value;
};

class ParseTimeAccepts : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTimeAccepts, GivesValue) {
    EXPECT_EQ(parseTime(GetParam().text), GetParam().value);
}

// Missing fields count as zero from the right, so "1" is one o'clock. With a marker, 12 AM is hour
// 0 and 12 PM is hour 12. The digits after the point are a count of milliseconds, not a decimal
// fraction: ".5" adds 5 ms and gives 1005, not 1500.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTimeAccepts,
    testing::Values(ParseCase{"Zero", "0:00:00", 0.0},
                    ParseCase{"Canonical", "7:00:00", hms(7, 0, 0)},
                    ParseCase{"LeadingZero", "07:00:00", hms(7, 0, 0)},
                    ParseCase{"OneDigitFields", "7:0:0", hms(7, 0, 0)},
                    ParseCase{"ManyLeadingZeros", "0007:00:00", hms(7, 0, 0)},
                    ParseCase{"NoSeconds", "1:00", hms(1, 0, 0)},
                    ParseCase{"HoursOnly", "1", hms(1, 0, 0)},
                    ParseCase{"Mixed", "7:5:3", hms(7, 5, 3)},
                    ParseCase{"Blanks", "  7 :  05 : 03  ", hms(7, 5, 3)},
                    ParseCase{"TrailingAm", "12:30 am", hms(0, 30, 0)},
                    ParseCase{"LeadingAm", "AM 12:30", hms(0, 30, 0)},
                    ParseCase{"TrailingPm", "1:00 PM", hms(13, 0, 0)},
                    ParseCase{"LeadingPmHoursOnly", "pm 1", hms(13, 0, 0)},
                    ParseCase{"MixedCaseMarker", "11:59:59 pM", hms(23, 59, 59)},
                    ParseCase{"NoonPm", "12 PM", hms(12, 0, 0)},
                    ParseCase{"Milliseconds", "0:00:01.250", ms(1250)},
                    ParseCase{"MillisecondsAsCount", "0:00:01.5", ms(1005)},
                    ParseCase{"LastSecond", "23:59:59", hms(23, 59, 59)},
                    ParseCase{"LeadingZerosInMinutes", "1:0000059", hms(1, 59, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

class ParseTimeRefuses : public testing::TestWithParam<const char*> {};

// A refused text as a case name: letters and digits as they are, the rest spelled out
// ("1:00 A" is 1_00SpaceA).
std::string spelledOut(const std::string& text) {
    if (text.empty())
        return "Empty";
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == ':')
            name += '_';
        else if (c == ' ')
            name += "Space";
        else if (c == '\t')
            name += "Tab";
        else if (c == '-')
            name += "Minus";
        else if (c == '.')
            name += "Dot";
        else
            name += "Char" + std::to_string(static_cast<unsigned char>(c));
    }
    return name;
}

TEST_P(ParseTimeRefuses, NamesTextExactly) {
    const std::string text = GetParam();
    try {
        parseTime(text);
        // FAIL records the failure and returns from the test. An exception of another type is not
        // caught below and fails the test as well.
        FAIL() << "accepted '" << text << "'";
    } catch (const platform::ConvertError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid time");
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseTimeRefuses,
                         testing::Values("", "   ", "24:00:00", "25:00:00", "0:60:00", "0:00:60",
                                         "0:00 AM", "13:00 PM", "1:", "1::00", "1:00:00x", "-1",
                                         "1:-5", "\t1:00", "1:00\t", "1:00 AM PM", "AM 1:00 PM",
                                         "1:00:00.", "1:00:00.1000", "1:00.5", "12345", "10000:00",
                                         "A", "AM", "1:00 A", "x1"),
                         [](const auto& info) { return spelledOut(info.param); });

TEST(parseTime, RoundTripsCanonicalTexts) {
    // The steps of 7 and 13 give 24 * 9 * 5 = 1080 times spread over the day.
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; m += 7)
            for (int s = 0; s < 60; s += 13) {
                const std::string text = formatTime(hms(h, m, s));
                EXPECT_EQ(formatTime(parseTime(text)), text);
            }
    // Equal as doubles although parseTime may count in milliseconds: both quotients stand for the
    // same ratio, and a division of exact operands is rounded once.
    EXPECT_EQ(parseTime("23:59:59"), 86'399.0 / 86'400.0);
}

TEST(parseTime, DifferentFormsGiveTheSameValue) {
    EXPECT_EQ(parseTime("7:00:00"), parseTime("07:00"));
    EXPECT_EQ(parseTime("7:00:00"), parseTime(" 7 AM"));
    // Equal times may have unequal texts: "07:00" comes back as "7:00:00", so comparing texts is
    // stricter than comparing values.
    EXPECT_NE(formatTime(parseTime("07:00")), "07:00");
}

TEST(currentTime, ReadsTheClockWithMilliseconds) {
    testing_support::FixedClock clock({2026, 12, 15, 7, 0, 0, 0});
    EXPECT_EQ(common::currentTime(), parseTime("7:00:00"));
    // One clock reading serves both checks: the text drops the 999 ms, while the value keeps them.
    clock.setTime(23, 59, 59, 999);
    EXPECT_EQ(formatTime(common::currentTime()), "23:59:59");
    EXPECT_EQ(common::currentTime(), hms(23, 59, 59, 999));
}

TEST(todayText, IsDayMonthYearWithZeros) {
    testing_support::FixedClock clock({2007, 6, 29, 12, 0, 0, 0});
    EXPECT_EQ(common::todayText(), "29.06.2007");
    clock.setDate(2026, 1, 5);
    EXPECT_EQ(common::todayText(), "05.01.2026");
}

} // namespace
