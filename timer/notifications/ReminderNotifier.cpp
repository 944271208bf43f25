// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/notifications/ReminderNotifier.h"

#include "common/Identity.h"
#include "timer/notifications/ReminderNotices.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

namespace timer {

using namespace reminder_notices;

namespace {

// The installed desktop entry, whose Icon= line names the icon by the same id.
const QString DesktopEntry = QString::fromLatin1(common::identity::DesktopId);
const QString IconName = DesktopEntry;
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = Service;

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
    gather(pending_, reason);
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
