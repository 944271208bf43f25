// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/StatusNotifierWatcher.h"

#include <QColor>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDateTime>
#include <QElapsedTimer>
#include <functional>

namespace {

// Both paths are fixed and not asked of the item, so only an item that exports itself and its menu
// under these paths can be queried.
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString MenuPath = QStringLiteral("/MenuBar");
const QString MenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Walks a dbusmenu layout (ia{sv}av) and calls found for each entry's id and properties.
void walkLayout(const QDBusArgument& layout,
                const std::function<void(int, const QVariantMap&)>& found) {
    int id = 0;
    QVariantMap properties;
    // The fields must be read in the order of the signature. An entry is reported before its
    // children, and each child is a variant that wraps another layout of the same shape, hence the
    // recursion.
    layout.beginStructure();
    layout >> id >> properties;
    found(id, properties);
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        walkLayout(child.variant().value<QDBusArgument>(), found);
    }
    layout.endArray();
    layout.endStructure();
}

} // namespace

// Called from other threads than the one that appends, so it returns a copy made under the lock.
QStringList StatusNotifierWatcherService::items() const {
    const QMutexLocker lock(&mutex_);
    return items_;
}

// For an argument that is a path, message().service() supplies the caller's own bus name; that
// works only while a D-Bus call is being handled.
void StatusNotifierWatcherService::RegisterStatusNotifierItem(const QString& service) {
    // An item names its own service, or only its path on the caller's connection.
    const QString name = service.startsWith(QLatin1Char('/')) ? message().service() : service;
    {
        const QMutexLocker lock(&mutex_);
        items_.append(name);
    }
    // Sent after the lock is released, so a receiver that calls items() at once does not block on
    // it.
    emit StatusNotifierItemRegistered(name);
}

void StatusNotifierWatcherService::RegisterStatusNotifierHost(const QString&) {}

StatusNotifierWatcher::StatusNotifierWatcher(bool withHost)
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                         QStringLiteral("status-notifier-watcher"))),
      service_(new StatusNotifierWatcherService) {
    service_->setHostRegistered(withHost);
    owned_ =
        bus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), service_,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) &&
        bus_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    // Registered first: the connection gives the object children of its own, which move with it.
    service_->moveToThread(&thread_);
    thread_.start();
}

// The name and the object are withdrawn first, so that no new call reaches the service while it is
// being taken down.
StatusNotifierWatcher::~StatusNotifierWatcher() {
    bus_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    bus_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("status-notifier-watcher"));
    // The service is deleted on the thread it lives on. The blocking call needs that thread's
    // event loop still running, so quit() must come after it, and it would deadlock if made from
    // that thread itself.
    QMetaObject::invokeMethod(
        service_, [this] { delete service_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void StatusNotifierWatcher::registerHost() {
    service_->setHostRegistered(true);
    QMetaObject::invokeMethod(
        service_, [this] { emit service_->StatusNotifierHostRegistered(); },
        Qt::BlockingQueuedConnection);
}

// The first item to register is the one asked about; later ones do not replace it.
QString StatusNotifierWatcher::item() const {
    const QStringList items = service_->items();
    return items.isEmpty() ? QString() : items.front();
}

bool StatusNotifierWatcher::waitForItem() {
    QElapsedTimer waited;
    waited.start();
    while (item().isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (item().isEmpty())
        return false;
    // Connected on the first success only, so repeated calls add no further connections.
    if (!counting_) {
        // The item's own signals and those of its menu: everything a tray host is told.
        for (const char* name : {"NewTitle", "NewIcon", "NewAttentionIcon", "NewOverlayIcon",
                                 "NewToolTip", "NewStatus"})
            bus_.connect(item(), ItemPath, ItemInterface, QString::fromLatin1(name), &signals_,
                         SLOT(heard(QDBusMessage)));
        for (const char* name : {"LayoutUpdated", "ItemsPropertiesUpdated"})
            bus_.connect(item(), MenuPath, MenuInterface, QString::fromLatin1(name), &signals_,
                         SLOT(heard(QDBusMessage)));
        counting_ = true;
    }
    return true;
}

// Reading Status serves as a round trip only; its value is dropped.
int StatusNotifierWatcher::itemSignals(const QString& name) {
    // The item's signals come before its answer, and are handed over once the event loop runs.
    itemProperty(QStringLiteral("Status"));
    QCoreApplication::processEvents();
    return signals_.count(name);
}

QDBusMessage StatusNotifierWatcher::callAndWait(const QDBusMessage& call) {
    // The call gives up by itself after 5 seconds, so the 6 second limit of the loop is just a
    // backstop. A failure comes back as an error message, which is why callers check the reply's
    // type.
    QDBusPendingCall pending = bus_.asyncCall(call, 5000);
    QElapsedTimer waited;
    waited.start();
    while (!pending.isFinished() && waited.elapsed() < 6000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    pending.waitForFinished();
    return pending.reply();
}

QVariant StatusNotifierWatcher::itemProperty(const QString& name) {
    if (item().isEmpty())
        return {};
    QDBusMessage get = QDBusMessage::createMethodCall(
        item(), ItemPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << ItemInterface << name;
    const QDBusMessage reply = callAndWait(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().front().value<QDBusVariant>().variant();
}

// (s a(iiay) s s): the icon name, its pixmaps, the title and the text.
QString StatusNotifierWatcher::toolTip() {
    const QVariant value = itemProperty(QStringLiteral("ToolTip"));
    if (!value.canConvert<QDBusArgument>())
        return {};
    // The const matters: on a non-const QDBusArgument beginStructure() and beginArray() pick the
    // overloads for writing.
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString iconName, title, text;
    argument.beginStructure();
    argument >> iconName;
    argument.beginArray();
    // The pixmaps are read only to get past them, as the title and the text come after them.
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
    }
    argument.endArray();
    argument >> title >> text;
    argument.endStructure();
    return title + QLatin1Char('|') + text;
}

// a(iiay): ARGB32 pixels in network byte order.
QColor StatusNotifierWatcher::iconColour() {
    const QVariant value = itemProperty(QStringLiteral("IconPixmap"));
    if (!value.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    int bestWidth = 0, bestHeight = 0;
    QByteArray best;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        // Keeps the widest pixmap whose size fits 4 bytes a pixel, such as 1024 bytes for 16 by
        // 16, so the index computed below stays inside the data.
        if (width > bestWidth && bytes.size() == width * height * 4) {
            bestWidth = width;
            bestHeight = height;
            best = bytes;
        }
    }
    argument.endArray();
    if (best.isEmpty())
        return {};
    // The middle pixel: for 16 by 16 it is (8 * 16 + 8) * 4 = 544, with alpha at 544 and red,
    // green and blue at 545 to 547. QColor takes alpha last.
    const int at = ((bestHeight / 2) * bestWidth + bestWidth / 2) * 4;
    // char may be signed, and 0xFF would then become -1.
    const auto byte = [&best](int index) { return static_cast<unsigned char>(best[index]); };
    return QColor(byte(at + 1), byte(at + 2), byte(at + 3), byte(at));
}

int StatusNotifierWatcher::menuEntry(const QString& label) {
    if (item().isEmpty())
        return -1;
    QDBusMessage get = QDBusMessage::createMethodCall(item(), MenuPath, MenuInterface,
                                                      QStringLiteral("GetLayout"));
    // From the root entry 0, at unlimited depth (-1), with all properties (an empty list).
    get << 0 << -1 << QStringList();
    const QDBusMessage reply = callAndWait(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return -1;
    int found = -1;
    walkLayout(reply.arguments().at(1).value<QDBusArgument>(),
               [&](int id, const QVariantMap& properties) {
                   // An entry without a visible property counts as visible, the protocol's
                   // default. If several visible entries share the label, the last one wins.
                   if (properties.value(QStringLiteral("label")).toString() == label &&
                       properties.value(QStringLiteral("visible"), true).toBool())
                       found = id;
               });
    return found;
}

QDBusMessage StatusNotifierWatcher::clickMenuEntry(int id) {
    QDBusMessage event =
        QDBusMessage::createMethodCall(item(), MenuPath, MenuInterface, QStringLiteral("Event"));
    // The arguments are the entry's id as menuEntry() gives it, the kind of event, a data value
    // that a click does not need, and the time in seconds.
    event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
          << static_cast<uint>(QDateTime::currentSecsSinceEpoch());
    return callAndWait(event);
}
