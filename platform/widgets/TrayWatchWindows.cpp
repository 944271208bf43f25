// SPDX-License-Identifier: GPL-3.0-or-later
// The tray on Windows: the taskbar's notification area, which is always there. It arrives from
// the event loop, once whoever waits for it has heard of the watch.
#include "platform/TrayWatch.h"

namespace platform {

TrayWatch::TrayWatch(QObject* parent) : QObject(parent) {
    QMetaObject::invokeMethod(this, &TrayWatch::arrive, Qt::QueuedConnection);
}

void TrayWatch::takeHostRegistered() {}

void TrayWatch::arrive() {
    if (found_)
        return;
    found_ = true;
    emit trayArrived();
}

} // namespace platform
