// SPDX-License-Identifier: GPL-3.0-or-later
// The clocks on Windows: the system's local time with milliseconds (GetLocalTime), its
// real-time clock for the milliseconds since 1970, the unbiased interrupt time (which stands
// still while the computer sleeps) as the monotonic clock, and the tick count (which counts the
// time asleep) as the clock since boot; setting the wall clock moves neither.
#include "platform/clock/SystemClock.h"

#include <windows.h>

namespace platform::system_clock {

namespace {

// 100-nanosecond intervals between 1 January 1601 and 1 January 1970.
constexpr long long EpochOffset = 116444736000000000LL;

} // namespace

LocalDateTime localNow() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return {local.wYear,   local.wMonth,  local.wDay,         local.wHour,
            local.wMinute, local.wSecond, local.wMilliseconds};
}

long long epochMilliseconds() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const long long intervals =
        (static_cast<long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return (intervals - EpochOffset) / 10000;
}

long long monotonicMilliseconds() {
    // In 100-nanosecond intervals.
    ULONGLONG unbiased = 0;
    QueryUnbiasedInterruptTime(&unbiased);
    return static_cast<long long>(unbiased / 10000);
}

long long bootMilliseconds() {
    return static_cast<long long>(GetTickCount64());
}

} // namespace platform::system_clock
