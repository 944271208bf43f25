// SPDX-License-Identifier: GPL-3.0-or-later
// The clocks on POSIX: the real-time clock, read in the local time zone; CLOCK_MONOTONIC, which
// stands still while the computer sleeps; CLOCK_BOOTTIME, which counts the time asleep.
#include "platform/clock/SystemClock.h"

#include <ctime>

namespace platform::system_clock {

namespace {

long long millisecondsOf(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

} // namespace

LocalDateTime localNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000)};
}

long long epochMilliseconds() {
    return millisecondsOf(CLOCK_REALTIME);
}

long long monotonicMilliseconds() {
    return millisecondsOf(CLOCK_MONOTONIC);
}

long long bootMilliseconds() {
    return millisecondsOf(CLOCK_BOOTTIME);
}

} // namespace platform::system_clock
