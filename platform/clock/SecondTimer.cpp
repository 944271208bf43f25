// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SecondTimer.h"

#include "platform/Clock.h"

namespace platform {

namespace {
// How long after the start of a second the tick comes: late enough that the clock reads the new
// second even with a slightly early wake-up, early enough to show it at once.
constexpr int OffsetMs = 15;
} // namespace

SecondTimer::SecondTimer(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SecondTimer::fire);
}

void SecondTimer::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_)
        schedule();
    else
        timer_.stop();
}

void SecondTimer::schedule() {
    int delay = millisecondsToNextSecond() + OffsetMs;
    // Woken within the offset of the second just begun: the tick for it is due now.
    if (delay > 1000 + OffsetMs - 2)
        delay -= 1000;
    timer_.start(delay);
}

void SecondTimer::fire() {
    if (!enabled_)
        return;
    schedule();
    emit timeout();
}

} // namespace platform
