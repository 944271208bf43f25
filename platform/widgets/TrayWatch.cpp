// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TrayWatch.h"

#include <QByteArray>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace platform {

namespace {

const QString Watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int XTrayLookMilliseconds = 10000;

#if QT_CONFIG(xcb)
// The screen of DISPLAY (":0.1" is screen 1), as the connection was opened on it.
int displayScreen() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
#endif

// Whether the screen's X system tray selection has an owner; false off X.
bool xSystemTrayThere() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(displayScreen());
    // Only an atom that exists: a tray that ever ran on this server made it.
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
#else
    return false;
#endif
}

} // namespace

TrayWatch::TrayWatch(QObject* parent) : QObject(parent), bus_(QDBusConnection::sessionBus()) {
    xTrayLook_.setInterval(XTrayLookMilliseconds);
    connect(&xTrayLook_, &QTimer::timeout, this, &TrayWatch::lookAtXTray);
    if (!bus_.isConnected()) {
        // Once whoever waits for the tray has heard of the watch.
        QMetaObject::invokeMethod(this, &TrayWatch::lookForXTray, Qt::QueuedConnection);
        return;
    }
    auto* names =
        new QDBusServiceWatcher(Watcher, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (!newOwner.isEmpty())
                    lookAtWatcher();
            });
    // A watcher that has started before its host (the panel's tray) says when the host comes.
    // From whichever sender: naming the watcher would have Qt look up its owner, a call that
    // waits.
    bus_.connect(QString(), WatcherPath, Watcher, QStringLiteral("StatusNotifierHostRegistered"),
                 this, SLOT(takeHostRegistered()));
    lookAtWatcher();
}

// Qt puts its icon on a StatusNotifier watcher only where the watcher says a host is there.
void TrayWatch::lookAtWatcher() {
    QDBusMessage get = QDBusMessage::createMethodCall(
        Watcher, WatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << Watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                if (reply.isValid() && reply.value().variant().toBool())
                    arrive();
                // No watcher at the start: an X tray, now and then, until a tray comes.
                else if (!xTrayLook_.isActive())
                    lookForXTray();
            });
}

void TrayWatch::takeHostRegistered() {
    arrive();
}

void TrayWatch::lookForXTray() {
    if (found_ || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    lookAtXTray();
    if (!found_)
        xTrayLook_.start();
}

void TrayWatch::lookAtXTray() {
    if (!found_ && xSystemTrayThere())
        arrive();
}

void TrayWatch::arrive() {
    xTrayLook_.stop();
    if (found_)
        return;
    found_ = true;
    emit trayArrived();
}

} // namespace platform
