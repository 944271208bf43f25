// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of the time parser. For any text, parseTime either gives a time of day that is a
// whole number of milliseconds, or refuses the text with a ConvertError naming it exactly; a
// canonical text is always accepted, with its own value, and formats back to itself; a parsed
// value formats to a canonical text that parses back to the value without its milliseconds.
#include "common/TimeText.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Errors.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using fuzz::require;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The milliseconds since midnight that a canonical text ("H:MM:SS", hours 0 to 23 without a
// leading zero) stands for; nothing when the text is not canonical.
std::optional<std::int64_t> canonicalValue(std::string_view text) {
    const std::size_t colon = text.find(':');
    if ((colon != 1 && colon != 2) || text.size() != colon + 6 || text[colon + 3] != ':')
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != colon && i != colon + 3 && !isDigit(text[i]))
            return std::nullopt;
    if (colon == 2 && text[0] == '0')
        return std::nullopt;
    const int hours = colon == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
    const int minutes = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
    const int seconds = (text[colon + 4] - '0') * 10 + (text[colon + 5] - '0');
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return hours * 3'600'000LL + minutes * 60'000LL + seconds * 1000LL;
}

// parseTime, with anything thrown but its refusal counted as a failure.
std::optional<common::DayFraction> parse(std::string_view text, std::string_view input) {
    try {
        return common::parseTime(text);
    } catch (const platform::ConvertError& refusal) {
        // what() is a C string: a text with a NUL byte shows in it up to that byte.
        const std::string message = "'" + std::string(text) + "' is not a valid time";
        require(std::string_view(refusal.what()) == message.substr(0, message.find('\0')),
                "the refusal names the text exactly", input);
        return std::nullopt;
    } catch (...) {
        fuzz::fail("parseTime throws nothing but ConvertError", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto canonical = canonicalValue(input);
    const auto value = parse(input, input);
    if (!value) {
        require(!canonical, "a canonical text is accepted", input);
        return 0;
    }

    require(*value >= 0 && *value < 1, "a time lies in [0, 1)", input);
    const double milliseconds = std::nearbyint(*value * common::MillisecondsPerDay);
    require(milliseconds / common::MillisecondsPerDay == *value,
            "a time is a whole number of milliseconds", input);
    if (canonical)
        require(milliseconds == static_cast<double>(*canonical),
                "a canonical text has the value it writes", input);

    const common::TimeText formatted = common::formatTime(*value);
    require(canonicalValue(formatted).has_value(), "formatTime makes a canonical text", input);
    if (canonical)
        require(formatted == input, "a canonical text formats back to itself", input);

    const auto again = parse(formatted, input);
    require(again.has_value(), "a formatted time parses", input);
    const double wholeSeconds = milliseconds - std::fmod(milliseconds, 1000.0);
    require(*again == wholeSeconds / common::MillisecondsPerDay,
            "a formatted time parses to the value without its milliseconds", input);
    require(common::formatTime(*again) == formatted, "a formatted time formats to itself", input);
    return 0;
}
