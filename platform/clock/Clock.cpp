// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include <ctime>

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

MonotonicSource& bootSource() {
    static MonotonicSource current;
    return current;
}

long long millisecondsOf(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

timespec systemNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

LocalDateTime systemLocalNow() {
    const timespec now = systemNow();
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
    const timespec now = systemNow();
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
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
    return monotonicSource() ? monotonicSource()() : millisecondsOf(CLOCK_MONOTONIC);
}

void setMonotonicSource(MonotonicSource clock) {
    monotonicSource() = std::move(clock);
}

long long bootMilliseconds() {
    return bootSource() ? bootSource()() : millisecondsOf(CLOCK_BOOTTIME);
}

void setBootSource(MonotonicSource clock) {
    bootSource() = std::move(clock);
}

int millisecondsToNextSecond() {
    return 1000 - static_cast<int>(systemNow().tv_nsec / 1000000);
}

} // namespace platform
