// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/notifications/ReminderNotifier.h"

#include "common/Identity.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

namespace timer {

namespace {

using Attention = WorkDay::Attention;

// The installed desktop entry, whose Icon= line names the icon by the same id.
const QString DesktopEntry = QString::fromLatin1(common::identity::DesktopId);
const QString IconName = DesktopEntry;
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = Service;

// What a notice is about; within one tick a later notice supersedes an earlier one about the
// same thing.
enum class Subject { WorkPeriod, Break, Day };

struct Notice {
    Attention reason;
    Subject subject;
    const char* text; // UTF-8
};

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

ReminderNotifier::ReminderNotifier(const WorkDay& workDay, const QDBusConnection& bus,
                                   QObject* parent)
    : QObject(parent), workDay_(workDay), bus_(bus), connected_(bus.isConnected()),
      running_(workDay.running()) {
    if (!connected_)
        return;
    connect(&workDay_, &WorkDay::attentionDue, this, &ReminderNotifier::remind);
    connect(&workDay_, &WorkDay::changed, this, &ReminderNotifier::takeStartOrStop);
    bus_.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(takeClosed(uint, uint)));
}

void ReminderNotifier::remind(WorkDay::Attention reason) {
    if (!connected_)
        return;
    if (pending_.empty())
        QMetaObject::invokeMethod(this, &ReminderNotifier::send, Qt::QueuedConnection);
    // A period whose early and on-time reminders fall in one tick (one of 0:02:30) has ended:
    // the later notice is the true one.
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
    if (pending_.empty())
        return;
    shown_ = std::move(pending_);
    pending_.clear();
    show();
}

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout): the
// first notice is the summary, the others (a reminder at the end of day) the body.
void ReminderNotifier::show() {
    QStringList texts;
    for (const Attention reason : shown_)
        texts.append(QString::fromUtf8(noticeFor(reason).text));
    const QString summary = texts.takeFirst();

    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    call << QString::fromLatin1(common::identity::TimerTitle) << shownId_ << IconName << summary
         << texts.join(QLatin1Char('\n')) << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), DesktopEntry}} << -1;

    waitingForId_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                finished->deleteLater();
                waitingForId_ = false;
                shownId_ = reply.isValid() ? reply.value() : 0;
                // Withdrawn before the service answered.
                if (shown_.empty())
                    close();
            });
}

void ReminderNotifier::close() {
    shown_.clear();
    if (waitingForId_ || shownId_ == 0)
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                             QStringLiteral("CloseNotification"))
                              << shownId_;
    shownId_ = 0;
    bus_.asyncCall(call);
}

void ReminderNotifier::withdraw(bool workPeriod) {
    const Subject gone = workPeriod ? Subject::WorkPeriod : Subject::Break;
    const auto about = [gone](Attention reason) { return noticeFor(reason).subject == gone; };
    std::erase_if(pending_, about);
    if (std::erase_if(shown_, about) == 0)
        return;
    if (shown_.empty())
        close();
    else
        show();
}

// A Stop ends what the work period's reminders said, a Start what the break's said.
void ReminderNotifier::takeStartOrStop() {
    if (running_ == workDay_.running())
        return;
    running_ = workDay_.running();
    withdraw(!running_);
}

// The user closed it, or it expired: there is nothing to replace or withdraw.
void ReminderNotifier::takeClosed(uint id, uint) {
    if (id != 0 && id == shownId_) {
        shownId_ = 0;
        shown_.clear();
    }
}

} // namespace timer
