// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the desktop's notification service on the test's own session bus: owns
// org.freedesktop.Notifications through a connection of its own, so that every call really
// travels through the bus, and records each Notify call with the id it answered and each
// CloseNotification, after which it says NotificationClosed as a service does.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

class NotificationRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
        uint id; // the id answered
    };

    NotificationRecorder();
    ~NotificationRecorder() override;

    // Whether the service name is ours.
    bool owned() const { return owned_; }
    // The recorder's own name on the bus.
    QString uniqueName() const { return bus_.baseService(); }
    const std::vector<Call>& calls() const { return calls_; }
    // The ids CloseNotification was called with, in order.
    const std::vector<uint>& closed() const { return closed_; }
    // Runs the event loop until there are that many calls, for at most five seconds.
    bool waitForCalls(std::size_t count);
    // The user took an action of a notification shown: the service's ActionInvoked signal.
    void invokeAction(uint id, const QString& action);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);

private:
    QDBusConnection bus_;
    bool owned_ = false;
    std::vector<Call> calls_;
    std::vector<uint> closed_;
};
