// SPDX-License-Identifier: GPL-3.0-or-later
// Times of day and durations as the programs keep them: texts such as "7:05:00", converted to a
// number only for arithmetic and formatted back. Equality of times is always equality of texts.
#pragma once

#include <string>
#include <string_view>

namespace common {

// A time value in days (1 is 24 hours), signed; every value the programs make is a whole
// number of milliseconds divided by 86 400 000.
using DayFraction = double;

// "H:MM:SS", hours 0 to 23 without a leading zero.
using TimeText = std::string;

// "DD.MM.YYYY".
using DateText = std::string;

inline constexpr double MillisecondsPerDay = 86'400'000.0;

// The local wall-clock time of day now, with its milliseconds.
DayFraction currentTime();

// The local date now.
DateText todayText();

// The canonical text of a value: rounded to whole milliseconds (half to even), a negative value
// by its magnitude, whole days dropped, milliseconds cut.
TimeText formatTime(DayFraction value);

// The value of a written time (see the grammar in TimeText.cpp). Throws platform::ConvertError
// "'%s' is not a valid time" naming the text exactly as passed.
DayFraction parseTime(std::string_view text);

} // namespace common
