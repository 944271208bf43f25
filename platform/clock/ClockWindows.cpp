// SPDX-License-Identifier: GPL-3.0-or-later
// The clock on Windows: the system's local time with milliseconds (GetLocalTime), its
// real-time clock for the milliseconds since 1970, the unbiased interrupt time (which stands
// still while the computer sleeps) as the monotonic clock, and the tick count (which counts the
// time asleep) as the clock since boot; setting the wall clock moves neither.
#include "platform/Clock.h"

#include <ctime>
#include <windows.h>

namespace platform {

namespace {

ClockSource& source() {
    static ClockSource current;
    return current;
}

MonotonicSource& monotonicSource() {
    static MonotonicSource current;
    return current;
}

// 100-nanosecond intervals between 1 January 1601 and 1 January 1970.
constexpr long long EpochOffset = 116444736000000000LL;

long long systemEpochMilliseconds() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const long long intervals =
        (static_cast<long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return (intervals - EpochOffset) / 10000;
}

LocalDateTime systemLocalNow() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return {local.wYear,   local.wMonth,  local.wDay,         local.wHour,
            local.wMinute, local.wSecond, local.wMilliseconds};
}

MonotonicSource& bootSource() {
    static MonotonicSource current;
    return current;
}

} // namespace

LocalDateTime localNow() {
    return source() ? source()() : systemLocalNow();
}

void setClockSource(ClockSource clock) {
    source() = std::move(clock);
}

long long epochMilliseconds() {
    if (source())
        return epochMillisecondsOf(source()());
    return systemEpochMilliseconds();
}

long long epochMillisecondsOf(const LocalDateTime& local) {
    tm fields{};
    fields.tm_year = local.year - 1900;
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    // Whether summer time is in force is for the time zone's rules to say.
    fields.tm_isdst = -1;
    return static_cast<long long>(mktime(&fields)) * 1000 + local.millisecond;
}

long long monotonicMilliseconds() {
    if (monotonicSource())
        return monotonicSource()();
    // In 100-nanosecond intervals.
    ULONGLONG unbiased = 0;
    QueryUnbiasedInterruptTime(&unbiased);
    return static_cast<long long>(unbiased / 10000);
}

void setMonotonicSource(MonotonicSource clock) {
    monotonicSource() = std::move(clock);
}

long long bootMilliseconds() {
    if (bootSource())
        return bootSource()();
    return static_cast<long long>(GetTickCount64());
}

void setBootSource(MonotonicSource clock) {
    bootSource() = std::move(clock);
}

int millisecondsToNextSecond() {
    return 1000 - static_cast<int>(systemEpochMilliseconds() % 1000);
}

} // namespace platform
