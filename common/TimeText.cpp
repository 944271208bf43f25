// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TimeText.h"

#include "platform/Clock.h"
#include "platform/Errors.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace common {

DayFraction currentTime() {
    const platform::LocalDateTime now = platform::localNow();
    const std::int64_t ms =
        now.hour * 3'600'000LL + now.minute * 60'000LL + now.second * 1000LL + now.millisecond;
    return static_cast<double>(ms) / MillisecondsPerDay;
}

DateText todayText() {
    const platform::LocalDateTime now = platform::localNow();
    char text[16];
    // The remainders hold the parts of the date to two, two and four digits, so the text fits its
    // buffer.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.day % 100, now.month % 100,
                  now.year % 10000);
    return text;
}

TimeText formatTime(DayFraction value) {
    // nearbyint rounds halfway cases to the even neighbour in the default rounding mode.
    double n = std::nearbyint(value * MillisecondsPerDay);
    n = std::fabs(n);
    // Rounding comes before whole days are dropped, so a value a hair under 1 becomes 86,400,000
    // and wraps to "0:00:00". A value of -1.25 leaves 21,600,000 here and gives "6:00:00".
    const auto t = static_cast<std::int64_t>(std::fmod(n, MillisecondsPerDay));
    const auto hours = t / 3'600'000;
    const auto minutes = t % 3'600'000 / 60'000;
    const auto seconds = t % 60'000 / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(hours),
                  static_cast<int>(minutes), static_cast<int>(seconds));
    return text;
}

namespace {

// Reads a written time from left to right. Blanks are spaces only; a number takes digits while
// its value is below 1000; "AM"/"PM" in any case may lead or trail; after the seconds a '.' and
// a whole count of milliseconds may follow.
class TimeReader {
public:
    explicit TimeReader(std::string_view text) : text_(text) {}

    bool read(DayFraction& result) {
        int base = -1; // -1: no marker; 0: AM; 12: PM
        skipBlanks();
        if (readMarker(base))
            skipBlanks();

        int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
        skipBlanks();
        if (!readNumber(hours))
            return false;
        skipBlanks();
        if (take(':')) {
            skipBlanks();
            if (!readNumber(minutes))
                return false;
            skipBlanks();
            if (take(':')) {
                skipBlanks();
                if (!readNumber(seconds))
                    return false;
                // The point must follow the seconds directly, and its digits count milliseconds,
                // not a decimal fraction: "0:00:01.5" is 1005 ms.
                if (take('.') && !readNumber(milliseconds))
                    return false;
            }
        }
        // A trailing marker is looked for only when none led, so "AM 8 AM" leaves text over and is
        // refused below.
        if (base < 0) {
            skipBlanks();
            readMarker(base);
        }
        if (base >= 0) {
            if (hours < 1 || hours > 12)
                return false;
            // The remainder sends 12 to 0 before the half day is added: "12 AM" is hour 0, "12 PM"
            // is 12 and "1 PM" is 13.
            hours = hours % 12 + base;
        }
        skipBlanks();
        if (at_ != text_.size())
            return false;
        if (hours > 23 || minutes > 59 || seconds > 59 || milliseconds > 999)
            return false;
        result = static_cast<double>(hours * 3'600'000LL + minutes * 60'000LL + seconds * 1000LL +
                                     milliseconds) /
                 MillisecondsPerDay;
        return true;
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
    }

    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool readMarker(int& base) {
        if (text_.size() - at_ < 2)
            return false;
        const char first = static_cast<char>(text_[at_] | 0x20);
        const char second = static_cast<char>(text_[at_ + 1] | 0x20);
        if (second != 'm' || (first != 'a' && first != 'p'))
            return false;
        base = first == 'a' ? 0 : 12;
        at_ += 2;
        return true;
    }

    bool readNumber(int& value) {
        const std::size_t start = at_;
        value = 0;
        // Stopping at 1000 keeps value at 9999 or less, so it cannot overflow: "12345" stops at
        // 1234. The range checks in read refuse a number that large in any field.
        while (at_ < text_.size() && value < 1000 && text_[at_] >= '0' && text_[at_] <= '9')
            value = value * 10 + (text_[at_++] - '0');
        return at_ != start;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

DayFraction parseTime(std::string_view text) {
    DayFraction result = 0;
    if (!TimeReader(text).read(result))
        throw platform::ConvertError("'" + std::string(text) + "' is not a valid time");
    return result;
}

} // namespace common
