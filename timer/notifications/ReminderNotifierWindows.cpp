// SPDX-License-Identifier: GPL-3.0-or-later
// The reminders' notifications where the build has no session bus (Windows): the tray's
// balloon, titled with the timer's title. As over the bus, the reasons of one tick make one
// notification, sent once the tick has returned, the first reason its first line; a later
// balloon replaces the one shown, as the tray shows one at a time.
#include "timer/notifications/ReminderNotifier.h"

#include "common/Identity.h"
#include "timer/notifications/ReminderNotices.h"

#include <QStringList>

namespace timer {

using namespace reminder_notices;

ReminderNotifier::ReminderNotifier(const WorkDay& workDay, QObject* parent)
    : QObject(parent), workDay_(workDay), connected_(true), running_(workDay.running()) {
    connect(&workDay_, &WorkDay::attentionDue, this, &ReminderNotifier::remind);
}

void ReminderNotifier::takeClosed(uint, uint) {}

void ReminderNotifier::remind(WorkDay::Attention reason) {
    if (pending_.empty())
        QMetaObject::invokeMethod(this, &ReminderNotifier::send, Qt::QueuedConnection);
    gather(pending_, reason);
}

void ReminderNotifier::send() {
    QStringList texts;
    for (const Attention reason : pending_)
        texts.append(QString::fromUtf8(noticeFor(reason).text));
    pending_.clear();
    if (texts.isEmpty())
        return;
    emit balloonDue(QString::fromLatin1(common::identity::TimerTitle),
                    texts.join(QLatin1Char('\n')));
}

} // namespace timer
