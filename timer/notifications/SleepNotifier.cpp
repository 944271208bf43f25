// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/notifications/SleepNotifier.h"

#include "common/Identity.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace timer {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = Service;
const QString DesktopEntry = QString::fromLatin1(common::identity::DesktopId);

} // namespace

SleepNotifier::SleepNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus), connected_(bus.isConnected()) {
    if (!connected_)
        return;
    // The slots are named by text, so their names and argument types must match the declarations;
    // a mismatch shows only at run time.
    bus_.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(takeAction(uint, QString)));
    bus_.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(takeClosed(uint, uint)));
}

void SleepNotifier::offer(long long milliseconds) {
    if (!connected_)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // Actions go as pairs of key and label. The final 0 asks the service not to expire the offer
    // by time.
    call << QString::fromLatin1(common::identity::TimerTitle) << shownId_ << DesktopEntry
         << offerText(milliseconds) << QString()
         << QStringList{QString::fromLatin1(LeaveOutAction), leaveOutText()}
         << QVariantMap{{QStringLiteral("desktop-entry"), DesktopEntry}} << 0;
    waitingForId_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                finished->deleteLater();
                // Withdrawn before the service answered: it is closed now.
                const bool withdrawn = !waitingForId_;
                waitingForId_ = false;
                shownId_ = reply.isValid() ? reply.value() : 0;
                // The id and the cleared flag must be set first, as withdraw() reads both; after a
                // failed call the id is 0 and nothing is sent.
                if (withdrawn)
                    withdraw();
            });
}

void SleepNotifier::withdraw() {
    if (waitingForId_) {
        waitingForId_ = false;
        return;
    }
    if (!connected_ || shownId_ == 0)
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                             QStringLiteral("CloseNotification"))
                              << shownId_;
    shownId_ = 0;
    bus_.asyncCall(call);
}

void SleepNotifier::takeAction(uint id, const QString& action) {
    // Taken, the offer is withdrawn as the watch drops it: not every service closes a
    // notification whose action was taken.
    if (id != 0 && id == shownId_ && action == QLatin1String(LeaveOutAction))
        emit leaveOutChosen();
}

void SleepNotifier::takeClosed(uint id, uint) {
    if (id == shownId_)
        shownId_ = 0;
}

} // namespace timer
