// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/Reminders.h"

namespace timer {

using common::formatTime;
using common::parseTime;

namespace {

bool strictlyBetween(common::DayFraction value, std::string_view after, std::string_view before) {
    return value > parseTime(after) && value < parseTime(before);
}

constexpr std::string_view FiveMinutes = "0:05:00";

} // namespace

std::optional<TimerSound> greetingFor(common::DayFraction startupTime) {
    std::optional<TimerSound> greeting;
    if (strictlyBetween(startupTime, "7:00:00", "12:00:00"))
        greeting = TimerSound::Morning;
    if (strictlyBetween(startupTime, "12:00:00", "17:00:00"))
        greeting = TimerSound::Day;
    if (strictlyBetween(startupTime, "17:00:00", "23:00:00"))
        greeting = TimerSound::Evening;
    // Night takes two ranges because a day fraction starts again from 0 at midnight: a single test
    // from 23:00:00 to 7:00:00 would need a value above the larger bound and below the smaller
    // one, and never match.
    if (strictlyBetween(startupTime, "23:00:00", "23:59:59"))
        greeting = TimerSound::Night;
    if (strictlyBetween(startupTime, "0:00:00", "7:00:00"))
        greeting = TimerSound::Night;
    return greeting;
}

common::TimeText earlyThreshold(std::string_view period) {
    const common::DayFraction value = parseTime(period);
    // A period of "0:45:00" gives the text for forty minutes.
    return formatTime(value - parseTime(FiveMinutes));
}

common::TimeText lateThreshold(std::string_view period) {
    const common::DayFraction value = parseTime(period);
    return formatTime(parseTime(FiveMinutes) + value);
}

} // namespace timer
