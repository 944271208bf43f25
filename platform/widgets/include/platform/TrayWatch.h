// SPDX-License-Identifier: GPL-3.0-or-later
// Watches for the desktop's tray, so that the program makes its tray icon only once there is a
// tray to hold it. A tray is a StatusNotifier watcher on
// the session bus (org.kde.StatusNotifierWatcher) with its host registered, or an X system tray
// (the owner of the screen's _NET_SYSTEM_TRAY selection). Qt decides once for the whole program,
// at its first tray icon, whether icons go to a StatusNotifier watcher, and keeps to that
// decision: an icon made before the panel has started (the usual race at login) would stay away
// for good. (An icon that went to a watcher is registered again by Qt when the watcher starts
// anew, as after a panel's restart.) The watch never waits: the bus is asked without waiting for
// the answer and tells of a watcher that comes later; the X server, while no tray has been found,
// is asked every ten seconds.
#pragma once

#include <QObject>
#ifndef _WIN32
#include <QDBusConnection>
#include <QTimer>
#endif

namespace platform {

class TrayWatch : public QObject {
    Q_OBJECT

public:
    // Watches the user's session bus and X server; without a session bus only the X tray can be
    // found. On Windows the taskbar's notification area is always there: it arrives at once.
    explicit TrayWatch(QObject* parent = nullptr);

    // Whether a tray has been found since the watch began.
    bool found() const { return found_; }

signals:
    // A tray is there for an icon, once: the first one found.
    void trayArrived();

private slots:
    void takeHostRegistered();

private:
    void arrive();
#ifndef _WIN32
    void lookAtWatcher();
    // Looks at once and then now and then, on X.
    void lookForXTray();
    void lookAtXTray();

    QDBusConnection bus_;
    QTimer xTrayLook_;
#endif
    bool found_ = false;
};

} // namespace platform
