// SPDX-License-Identifier: GPL-3.0-or-later
// The operating system's own clocks, one file for each system (SystemClock.cpp,
// SystemClockWindows.cpp); Clock.cpp puts the replaceable sources in front of them.
#pragma once

#include "platform/Clock.h"

namespace platform::system_clock {

LocalDateTime localNow();
// Milliseconds since 1 January 1970 UTC on the real-time clock.
long long epochMilliseconds();
// Stands still while the computer sleeps.
long long monotonicMilliseconds();
// Counts the time asleep; setting the wall clock moves it no more than the monotonic one.
long long bootMilliseconds();

} // namespace platform::system_clock
