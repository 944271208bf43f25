// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Clock.h"

#include "platform/clock/SystemClock.h"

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

} // namespace

LocalDateTime localNow() {
    return source() ? source()() : system_clock::localNow();
}

void setClockSource(ClockSource clock) {
    source() = std::move(clock);
}

long long epochMilliseconds() {
    return source() ? epochMillisecondsOf(source()()) : system_clock::epochMilliseconds();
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
    return monotonicSource() ? monotonicSource()() : system_clock::monotonicMilliseconds();
}

void setMonotonicSource(MonotonicSource clock) {
    monotonicSource() = std::move(clock);
}

long long bootMilliseconds() {
    return bootSource() ? bootSource()() : system_clock::bootMilliseconds();
}

void setBootSource(MonotonicSource clock) {
    bootSource() = std::move(clock);
}

// Timers run in real time: never the replaced source.
int millisecondsToNextSecond() {
    return 1000 - static_cast<int>(system_clock::epochMilliseconds() % 1000);
}

} // namespace platform
