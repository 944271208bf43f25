// SPDX-License-Identifier: GPL-3.0-or-later
// A desktop panel's tray for the benchmarks, on the session bus it is started with: it owns the
// StatusNotifierWatcher and says a tray host is there, so that Qt shows the programs' tray icons
// as StatusNotifierItems; and, as a panel does, it reads an item whole when it registers and
// reads again what each of its signals says has changed (the tooltip, the icon, the status, the
// menu's layout). It prints "ready" once it owns the watcher, "registered NAME" for each item,
// and one line for each signal ("NewToolTip :1.5"), so that the benchmark counts the signals of
// a stretch of time.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <cstdio>

namespace {

const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString MenuPath = QStringLiteral("/MenuBar");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");

// What a panel reads again on each signal of an item.
QString propertyOf(const QString& signal) {
    if (signal == QStringLiteral("NewToolTip"))
        return QStringLiteral("ToolTip");
    if (signal == QStringLiteral("NewIcon"))
        return QStringLiteral("IconPixmap");
    if (signal == QStringLiteral("NewStatus"))
        return QStringLiteral("Status");
    if (signal == QStringLiteral("NewTitle"))
        return QStringLiteral("Title");
    return {};
}

} // namespace

class TrayWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    explicit TrayWatcher(const QDBusConnection& bus) : bus_(bus) {}
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        // An item names its own service, or only its path on the caller's connection.
        const QString name = service.startsWith(QLatin1Char('/')) ? message().service() : service;
        items_.append(name);
        std::printf("registered %s\n", qPrintable(name));
        std::fflush(stdout);
        for (const char* signal : {"NewTitle", "NewIcon", "NewAttentionIcon", "NewOverlayIcon",
                                   "NewToolTip", "NewStatus"})
            bus_.connect(name, ItemPath, ItemInterface, QString::fromLatin1(signal), this,
                         SLOT(heard(QDBusMessage)));
        for (const char* signal : {"LayoutUpdated", "ItemsPropertiesUpdated"})
            bus_.connect(name, MenuPath, MenuInterface, QString::fromLatin1(signal), this,
                         SLOT(heard(QDBusMessage)));
        emit StatusNotifierItemRegistered(name);
        QDBusMessage getAll = QDBusMessage::createMethodCall(
            name, ItemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("GetAll"));
        getAll << ItemInterface;
        bus_.asyncCall(getAll);
        readLayout(name);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private slots:
    void heard(const QDBusMessage& signal) {
        std::printf("%s %s\n", qPrintable(signal.member()), qPrintable(signal.service()));
        std::fflush(stdout);
        if (signal.member() == QStringLiteral("LayoutUpdated")) {
            readLayout(signal.service());
        } else if (const QString property = propertyOf(signal.member()); !property.isEmpty()) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                signal.service(), ItemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                QStringLiteral("Get"));
            get << ItemInterface << property;
            bus_.asyncCall(get);
        }
    }

private:
    void readLayout(const QString& service) {
        QDBusMessage layout = QDBusMessage::createMethodCall(service, MenuPath, MenuInterface,
                                                             QStringLiteral("GetLayout"));
        layout << 0 << -1 << QStringList();
        bus_.asyncCall(layout);
    }

    QDBusConnection bus_;
    QStringList items_;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    TrayWatcher watcher(bus);
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "tray_host: cannot own the StatusNotifierWatcher: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "TrayHost.moc"
