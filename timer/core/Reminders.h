// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window's greeting and reminders compute from times, free of any window: the
// greeting for a start-up time, and the early and late reminder thresholds of a period.
#pragma once

#include "common/TimeText.h"
#include "timer/core/TimerSound.h"

#include <optional>

#include <string_view>

namespace timer {

// The greeting for the time of day at start-up, if any. Each range excludes both of its bounds, so
// none plays exactly at 0:00:00, 7:00:00, 12:00:00, 17:00:00, 23:00:00 or from 23:59:59 on.
std::optional<TimerSound> greetingFor(common::DayFraction startupTime);

// The elapsed texts five minutes before and after the end of a period written as text; the
// period is converted afresh by each call (throws platform::ConvertError for an unreadable one).
common::TimeText earlyThreshold(std::string_view period);
common::TimeText lateThreshold(std::string_view period);

} // namespace timer
