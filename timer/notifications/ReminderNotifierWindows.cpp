// SPDX-License-Identifier: GPL-3.0-or-later
// The reminders' notifications where the build has no session bus (Windows): the tray's
// balloon, titled with the timer's title. As over the bus, the reasons of one tick make one
// notification, sent once the tick has returned, the first reason its first line; a later
// balloon replaces the one shown, as the tray shows one at a time.
#include "timer/notifications/ReminderNotifier.h"

#include "common/Identity.h"

#include <QStringList>
#include <algorithm>

namespace timer {

namespace {

using Attention = WorkDay::Attention;

enum class Subject { WorkPeriod, Break, Day };

struct Notice {
    Attention reason;
    Subject subject;
    const char* text; // UTF-8
};

// The same notices as over the session bus (ReminderNotifier.cpp).
constexpr Notice Notices[] = {
    {Attention::WorkEndsSoon, Subject::WorkPeriod, "Рабочий период закончится через 5 минут"},
    {Attention::WorkEnds, Subject::WorkPeriod, "Рабочий период закончился"},
    {Attention::WorkOverrun, Subject::WorkPeriod, "Рабочий период закончился 5 минут назад"},
    {Attention::BreakEndsSoon, Subject::Break, "Перерыв закончится через 5 минут"},
    {Attention::BreakEnds, Subject::Break, "Перерыв закончился"},
    {Attention::BreakOverrun, Subject::Break, "Перерыв закончился 5 минут назад"},
    {Attention::EndOfDay, Subject::Day, "Конец дня"},
};

const Notice& noticeFor(Attention reason) {
    return *std::find_if(std::begin(Notices), std::end(Notices),
                         [reason](const Notice& notice) { return notice.reason == reason; });
}

} // namespace

ReminderNotifier::ReminderNotifier(const WorkDay& workDay, QObject* parent)
    : QObject(parent), workDay_(workDay), connected_(true), running_(workDay.running()) {
    connect(&workDay_, &WorkDay::attentionDue, this, &ReminderNotifier::remind);
}

void ReminderNotifier::takeClosed(uint, uint) {}

void ReminderNotifier::remind(WorkDay::Attention reason) {
    if (pending_.empty())
        QMetaObject::invokeMethod(this, &ReminderNotifier::send, Qt::QueuedConnection);
    const Subject subject = noticeFor(reason).subject;
    const auto same = std::find_if(pending_.begin(), pending_.end(), [subject](Attention earlier) {
        return noticeFor(earlier).subject == subject;
    });
    if (same != pending_.end())
        *same = reason;
    else
        pending_.push_back(reason);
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
