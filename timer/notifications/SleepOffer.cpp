// SPDX-License-Identifier: GPL-3.0-or-later
// What the offer to leave time asleep out says and when it is made, the same however it is shown
// (over the session bus, or as the tray's balloon where the build has none).
#include "timer/notifications/SleepNotifier.h"

#include "common/TimeText.h"
#include "timer/core/SleepWatch.h"

namespace timer {

void SleepNotifier::follow(const SleepWatch& watch) {
    connect(&watch, &SleepWatch::offerChanged, this, [this, &watch] {
        if (const auto shown = watch.offer())
            offer(*shown);
        else
            withdraw();
    });
}

QString SleepNotifier::offerText(long long milliseconds) {
    const std::string slept =
        common::formatTime(static_cast<double>(milliseconds) / common::MillisecondsPerDay);
    return QStringLiteral("Компьютер спал %1 во время сеанса").arg(QString::fromStdString(slept));
}

QString SleepNotifier::leaveOutText() {
    return QStringLiteral("Не считать");
}

} // namespace timer
