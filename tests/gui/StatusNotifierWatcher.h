// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the desktop's tray on the test's own session bus: owns
// org.kde.StatusNotifierWatcher through a connection of its own, says a tray host is there, and
// records the items that register. The watcher answers from a thread of its own, as Qt asks it
// whether a tray is there with a call that waits. The same connection reads the item's
// properties and calls its menu, so that every call really travels through the bus; each call
// runs the event loop until its answer has come, as the item answers from the test's thread.
// It also counts the signals the item sends, as a tray host hears them. Its host may come later
// than the watcher, as in a panel that starts its watcher before its tray.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <atomic>

// The object on the bus, in the watcher's thread.
class StatusNotifierWatcherService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool hostRegistered() const { return host_; }
    void setHostRegistered(bool registered) { host_ = registered; }
    int protocolVersion() const { return 0; }
    QStringList items() const;

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex mutex_;
    QStringList items_;
    std::atomic<bool> host_{true};
};

// Counts the signals it is given, by name, in the test's thread.
class SignalCounter : public QObject {
    Q_OBJECT

public:
    int count(const QString& name) const { return counts_.value(name); }

public slots:
    void heard(const QDBusMessage& message) { ++counts_[message.member()]; }

private:
    QHash<QString, int> counts_;
};

class StatusNotifierWatcher {
public:
    // Without a host, the watcher says none is registered until registerHost().
    explicit StatusNotifierWatcher(bool withHost = true);
    ~StatusNotifierWatcher();
    // The tray's host registers: the watcher says so, and tells its listeners.
    void registerHost();

    bool owned() const { return owned_; }
    // Runs the event loop until an item has registered, for at most five seconds; from then on
    // the item's signals and its menu's are counted.
    bool waitForItem();
    // How many signals of that name (NewToolTip, NewIcon, LayoutUpdated...) the item has sent
    // so far: all it sent before a call that is answered now.
    int itemSignals(const QString& name);

    // A property of the first registered item's org.kde.StatusNotifierItem.
    QVariant itemProperty(const QString& name);
    // The item's tooltip title and text.
    QString toolTip();
    // The colour at the middle of the item's largest icon pixmap.
    QColor iconColour();
    // The id of the item's menu entry with this label; -1 when there is none.
    int menuEntry(const QString& label);
    // Clicks the menu entry, as a tray host does.
    QDBusMessage clickMenuEntry(int id);

private:
    QDBusMessage callAndWait(const QDBusMessage& call);
    QString item() const;

    QDBusConnection bus_;
    QThread thread_;
    StatusNotifierWatcherService* service_;
    SignalCounter signals_;
    bool owned_ = false;
    bool counting_ = false;
};
