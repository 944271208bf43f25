// SPDX-License-Identifier: GPL-3.0-or-later
// The clock sources of both programs. Everything that needs the local wall-clock time, or how
// much time passed, reads it here, so that a test can set the time to the millisecond and the
// programs never count ticks. The default sources are the operating system's clocks.
#pragma once

#include <functional>

namespace platform {

struct LocalDateTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

using ClockSource = std::function<LocalDateTime()>;

// The local date and time now, from the current clock source.
LocalDateTime localNow();

// Replaces the clock source; an empty function restores the operating system's clock.
void setClockSource(ClockSource source);

// Milliseconds since 1 January 1970 UTC now: the clock source's local time read in the local
// time zone, or the operating system's real-time clock. Unlike the local time of day it goes on
// evenly through a change to or from summer time; a jump in it is the clock set, or a sleep.
long long epochMilliseconds();

// The milliseconds since 1 January 1970 UTC of a local date and time in the local time zone; a
// time that the change to summer time skips is read as the hour before it plus the rest.
long long epochMillisecondsOf(const LocalDateTime& local);

// Milliseconds on a clock that only moves forward, whatever is done to the wall clock (time
// synchronisation, the end of summer time), and that stands still while the computer sleeps:
// for measuring how long something waited.
long long monotonicMilliseconds();

using MonotonicSource = std::function<long long()>;

// Replaces the monotonic clock; an empty function restores the operating system's.
void setMonotonicSource(MonotonicSource source);

// Milliseconds since the computer started, counting the time it slept (CLOCK_BOOTTIME): like
// the monotonic clock, neither setting the wall clock nor a change to or from summer time moves
// it. The time that really passed between two readings; less the monotonic clock's, the time
// asleep in between.
long long bootMilliseconds();

// Replaces the clock since boot; an empty function restores the operating system's.
void setBootSource(MonotonicSource source);

// Milliseconds of wall-clock time until the next whole second of the operating system's clock
// (never the replaced source: timers run in real time).
int millisecondsToNextSecond();

} // namespace platform
