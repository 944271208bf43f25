// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/NotificationRecorder.h"

#include <QDBusMessage>
#include <QTest>

namespace {

const QString ConnectionName = QStringLiteral("notification-recorder");
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

NotificationRecorder::NotificationRecorder()
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName)) {
    // The object is registered before the name, so a caller that finds the service also finds
    // Notify.
    owned_ = bus_.registerObject(Path, this, QDBusConnection::ExportAllSlots) &&
             bus_.registerService(Service);
}

NotificationRecorder::~NotificationRecorder() {
    bus_.unregisterService(Service);
    bus_.unregisterObject(Path);
    QDBusConnection::disconnectFromBus(ConnectionName);
}

void NotificationRecorder::invokeAction(uint id, const QString& action) {
    QDBusMessage signal =
        QDBusMessage::createSignal(Path, Service, QStringLiteral("ActionInvoked"));
    signal << id << action;
    bus_.send(signal);
}

bool NotificationRecorder::waitForCalls(std::size_t count) {
    return QTest::qWaitFor([&] { return calls_.size() >= count; }, 5000);
}

uint NotificationRecorder::Notify(const QString& appName, uint replacesId, const QString& icon,
                                  const QString& summary, const QString& body,
                                  const QStringList& actions, const QVariantMap& hints,
                                  int expireTimeout) {
    // Taken before the call is stored: the first gets 100, the second 101.
    const uint id = 100 + static_cast<uint>(calls_.size());
    calls_.push_back({appName, replacesId, icon, summary, body, actions, hints, expireTimeout, id});
    return id;
}

// Reason 3: closed by a call to CloseNotification.
void NotificationRecorder::CloseNotification(uint id) {
    closed_.push_back(id);
    QDBusMessage signal =
        QDBusMessage::createSignal(Path, Service, QStringLiteral("NotificationClosed"));
    signal << id << 3u;
    bus_.send(signal);
}
