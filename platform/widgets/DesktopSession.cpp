// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopSession.h"

#include "platform/ProgramLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QStringList>
#include <QtGlobal>
#include <string>

namespace platform {

namespace {

QString& programName() {
    static QString name;
    return name;
}

// Qt's messages before the one that ends the program: they say why (no display, a missing
// plugin). The latest few are kept.
constexpr qsizetype KeptWarnings = 8;
QMutex warningsLock;
QStringList& keptWarnings() {
    static QStringList warnings;
    return warnings;
}

QtMessageHandler qtHandler = nullptr;

void logLine(const QString& text) {
    writeLog((programName() + QStringLiteral(": ") + text).toStdString());
}

void takeMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        QStringList before;
        {
            const QMutexLocker lock(&warningsLock);
            before.swap(keptWarnings());
        }
        for (const QString& warning : before)
            logLine(warning);
        logLine(QStringLiteral("ends: ") + message.trimmed().replace(QLatin1Char('\n'), ' '));
    } else if (message.contains(QLatin1String("connection broke"))) {
        // The X server or the compositor has gone (Qt's words), and Qt ends the program next.
        // Two threads may say it at once: the second waits until the first has written the
        // line, lest it end the program before.
        static QMutex brokeLock;
        static bool told = false;
        const QMutexLocker lock(&brokeLock);
        if (!told)
            logLine(QStringLiteral("ends: ") + message.trimmed());
        told = true;
    } else if (type == QtWarningMsg || type == QtCriticalMsg) {
        const QMutexLocker lock(&warningsLock);
        QStringList& warnings = keptWarnings();
        const QString category = QString::fromLatin1(context.category ? context.category : "");
        warnings.append((category.isEmpty() || category == QLatin1String("default")
                             ? QString()
                             : category + QStringLiteral(": ")) +
                        message.trimmed());
        if (warnings.size() > KeptWarnings)
            warnings.removeFirst();
    }
    // Qt's own handler writes to standard error, and after a fatal message ends the program.
    if (qtHandler)
        qtHandler(type, context, message);
}

} // namespace

void prepareWindowSystem(const QString& program) {
    programName() = program;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb;wayland");
        else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    }
    static bool installed = false;
    if (!installed) {
        qtHandler = qInstallMessageHandler(takeMessage);
        installed = true;
    }
}

void prepareDesktopSession(const QString& windowClass, const QString& desktopEntryId) {
    prepareWindowSystem(windowClass);
    // On X the window class is the application name (argv[0]'s base name otherwise).
    QCoreApplication::setApplicationName(windowClass);
    if (!desktopEntryId.isEmpty())
        QGuiApplication::setDesktopFileName(desktopEntryId);
}

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void tellWindowSystemLimits(const QString& program) {
    if (!onWayland())
        return;
    writeLog((program +
              QStringLiteral(": runs on Wayland, which does not let a program keep its window on "
                             "top of the others, bring it to the front or place it: the window "
                             "stays where the compositor puts it, and a reminder comes as its "
                             "sound and a notification. With XWayland, QT_QPA_PLATFORM=xcb runs "
                             "it through X, where it can do all three."))
                 .toStdString());
}

} // namespace platform
