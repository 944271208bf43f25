// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LoginManager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace platform {

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");

} // namespace

LoginManager::LoginManager(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        // Queued, since nobody can be connected yet while the constructor runs.
        QMetaObject::invokeMethod(
            this, [this] { emit presenceKnown(false); }, Qt::QueuedConnection);
        return;
    }
    bus.connect(Service, QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                this, SLOT(takePrepareForSleep(bool)));
    // The bus itself is asked who owns the name, which does not start the service.
    const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                            QStringLiteral("/org/freedesktop/DBus"),
                                                            QStringLiteral("org.freedesktop.DBus"),
                                                            QStringLiteral("NameHasOwner"))
                             << Service;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<bool> reply = *finished;
                // An error reply counts as absent.
                emit presenceKnown(reply.isValid() && reply.value());
                finished->deleteLater();
            });
}

// The argument is true before the sleep and false after it.
void LoginManager::takePrepareForSleep(bool start) {
    if (start)
        emit goingToSleep();
    else
        emit wokeUp();
}

} // namespace platform
