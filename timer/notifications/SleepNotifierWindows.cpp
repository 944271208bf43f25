// SPDX-License-Identifier: GPL-3.0-or-later
// The offer to leave time asleep out, where the build has no session bus (Windows): the tray's
// balloon says it; the action is the tray menu's, where the offer stays.
#include "timer/notifications/SleepNotifier.h"

#include "common/Identity.h"

namespace timer {

SleepNotifier::SleepNotifier(QObject* parent) : QObject(parent), connected_(true) {}

void SleepNotifier::offer(long long milliseconds) {
    emit balloonDue(QString::fromLatin1(common::identity::TimerTitle), offerText(milliseconds));
}

// A balloon goes by itself.
void SleepNotifier::withdraw() {}

void SleepNotifier::takeAction(uint, const QString&) {}

void SleepNotifier::takeClosed(uint, uint) {}

} // namespace timer
