// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251.h"
#include "platform/Errors.h"
#include "platform/Integer.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorBoxText, AppendsFullStopOnlyAfterCharactersAboveIt) {
    EXPECT_EQ(platform::withFullStop("Stream write error"), "Stream write error.");
    EXPECT_EQ(platform::withFullStop("'1:' is not a valid time"), "'1:' is not a valid time.");
    EXPECT_EQ(platform::withFullStop(""), "");
    EXPECT_EQ(platform::withFullStop("ends with a stop."), "ends with a stop.");
    EXPECT_EQ(platform::withFullStop("ends with a space "), "ends with a space ");
    EXPECT_EQ(platform::withFullStop("ends with !"), "ends with !");
    // '/' has code 47, one above the full stop's 46, so it gains a stop; '!' at 33 lies below and
    // gains none.
    EXPECT_EQ(platform::withFullStop("ends with /"), "ends with /.");
    // Windows-1251 letters have codes above 127: a full stop follows them.
    EXPECT_EQ(platform::withFullStop("\xC4\xE0"), "\xC4\xE0.");
}

TEST(ErrorReason, DropsTrailingStopsAndBlanks) {
    EXPECT_EQ(platform::reasonText(ENOENT), "No such file or directory");
    EXPECT_EQ(platform::reasonText(EACCES), "Permission denied");
}

TEST(Integer, ConvertsWholeLines) {
    EXPECT_EQ(platform::toInteger("0"), 0);
    EXPECT_EQ(platform::toInteger("216"), 216);
    EXPECT_EQ(platform::toInteger("  7"), 7);
    EXPECT_EQ(platform::toInteger("-3"), -3);
    EXPECT_EQ(platform::toInteger("+3"), 3);
    EXPECT_EQ(platform::toInteger("2147483647"), 2147483647);
    // 2147483648 does not fit an int, so the lowest int is written as a subtraction.
    EXPECT_EQ(platform::toInteger("-2147483648"), -2147483647 - 1);
}

TEST(Integer, RefusesAnythingElseNamingTheText) {
    // Leading spaces and one sign are accepted, but a trailing space, a tab, a second sign or a
    // value one past the maximum must throw.
    for (const char* text :
         {"", " ", "1 ", "1.0", "x", "0:00:00", "2147483648", "+-1", "--1", "1e3", "\t1"}) {
        try {
            platform::toInteger(text);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const platform::ConvertError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(Cp1251, RoundTripsRussianText) {
    const QString text = QStringLiteral("Общая работа: ёЁ №");
    const std::string bytes = platform::toCp1251(text);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(text.size()));
    EXPECT_EQ(bytes.substr(0, 2), "\xCE\xE1");
    EXPECT_EQ(platform::fromCp1251(bytes), text);
    // A character without a Windows-1251 code becomes a question mark; no exception is expected.
    EXPECT_EQ(platform::toCp1251(QStringLiteral("日")), "?");
}

} // namespace
