#include "Reminders.h"

using common::FormatTime;
using common::ParseTime;

namespace {

bool strictlyBetween(common::DayFraction value, std::string_view after, std::string_view before) {
    return value > ParseTime(after) && value < ParseTime(before);
}

constexpr std::string_view FiveMinutes = "0:05:00";

} // namespace

Greeting GreetingFor(common::DayFraction startupTime) {
    Greeting greeting = Greeting::None;
    if (strictlyBetween(startupTime, "7:00:00", "12:00:00"))
        greeting = Greeting::Morning;
    if (strictlyBetween(startupTime, "12:00:00", "17:00:00"))
        greeting = Greeting::Day;
    if (strictlyBetween(startupTime, "17:00:00", "23:00:00"))
        greeting = Greeting::Evening;
    if (strictlyBetween(startupTime, "23:00:00", "23:59:59"))
        greeting = Greeting::Night;
    if (strictlyBetween(startupTime, "0:00:00", "7:00:00"))
        greeting = Greeting::Night;
    return greeting;
}

common::TimeText EarlyThreshold(std::string_view period) {
    const common::DayFraction value = ParseTime(period);
    return FormatTime(value - ParseTime(FiveMinutes));
}

common::TimeText LateThreshold(std::string_view period) {
    const common::DayFraction value = ParseTime(period);
    return FormatTime(ParseTime(FiveMinutes) + value);
}
