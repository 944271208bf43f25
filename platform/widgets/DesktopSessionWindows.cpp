// SPDX-License-Identifier: GPL-3.0-or-later
// How a program presents itself on Windows: by its name alone (the caption of the window it is
// found by, platform/SessionEnd.h). The system's own platform is the only one; an X display
// that wine's environment names plays no part.
#include "platform/DesktopSession.h"

#include <QCoreApplication>

namespace platform {

void prepareWindowSystem(const QString&) {}

void prepareDesktopSession(const QString& windowClass, const QString&) {
    QCoreApplication::setApplicationName(windowClass);
}

bool onWayland() {
    return false;
}

void tellWindowSystemLimits(const QString&) {}

} // namespace platform
