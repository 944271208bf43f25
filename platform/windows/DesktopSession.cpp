#include "platform/DesktopSession.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

namespace platform {

void prepareDesktopSession(const QString& windowClass, const QString& desktopEntryId) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // On X the window class is the application name (argv[0]'s base name otherwise).
    QCoreApplication::setApplicationName(windowClass);
    if (!desktopEntryId.isEmpty())
        QGuiApplication::setDesktopFileName(desktopEntryId);
}

} // namespace platform
