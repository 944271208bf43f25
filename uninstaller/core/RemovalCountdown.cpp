// SPDX-License-Identifier: GPL-3.0-or-later
#include "uninstaller/core/RemovalCountdown.h"

#include "common/TimeText.h"
#include "platform/Clock.h"

#include <cmath>

namespace uninstaller {

void RemovalCountdown::start() {
    // One reading of each clock; the confirmation counts from its whole second, as its time of
    // day is kept without the fraction.
    const common::DayFraction now = common::currentTime();
    const long long monotonic = platform::monotonicMilliseconds();
    confirmationTime_ = common::formatTime(now);
    startedAt_ = monotonic - std::llround(now * common::MillisecondsPerDay) % 1000;
    started_ = true;
}

bool RemovalCountdown::tick() {
    common::DayFraction elapsed = common::currentTime() - common::parseTime(confirmationTime_);
    // Only the time of day is kept: a time before the confirmation time means that midnight has
    // passed since, so the count goes on across it instead of starting over.
    if (elapsed < 0)
        elapsed += 1;
    elapsedText_ = common::formatTime(elapsed);
    // A threshold rather than an exact second, so that a late tick cannot miss the removal.
    return platform::monotonicMilliseconds() - startedAt_ >= DelayMs;
}

} // namespace uninstaller
