// SPDX-License-Identifier: GPL-3.0-or-later
// The history report: with --csv, --png or --svg it writes those files and ends; otherwise it
// opens its window. The application object fits the job: a CSV needs no display at all, and the
// charts are drawn offscreen unless QT_QPA_PLATFORM names another platform. The window goes
// through X or Wayland as the timer's does, and a start that reaches neither says so in the log.
#include "common/Identity.h"
#include "platform/DesktopSession.h"
#include "report/core/CommandLine.h"
#include "report/export/ReportExport.h"
#include "report/ui/ReportWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    report::CommandLine commandLine;
    if (!commandLine.parse(arguments)) {
        std::fprintf(stderr, "varoz-report: %s\nTry 'varoz-report --help'.\n",
                     qUtf8Printable(commandLine.errorText()));
        return 2;
    }
    const report::ReportOptions& options = commandLine.options();

    if (options.help) {
        QCoreApplication app(argc, argv);
        std::fputs(qUtf8Printable(commandLine.helpText()), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(qUtf8Printable(report::CommandLine::versionText()), stdout);
        return 0;
    }
    if (options.needsImages()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return report::runExports(options, report::localToday());
    }
    if (options.exports()) {
        QCoreApplication app(argc, argv);
        return report::runExports(options, report::localToday());
    }

    platform::prepareWindowSystem(QStringLiteral("varoz-report"));
    QApplication app(argc, argv);
    // As the timer's windows: on Wayland itself, none over the caption of Qt's title bar.
    if (!platform::onWayland())
        QApplication::setWindowIcon(
            QIcon::fromTheme(QString::fromLatin1(common::identity::IconName)));
    report::History history = report::loadHistory();
    report::DateRange range =
        report::defaultRange(history.days, options.from, options.to, report::localToday());
    if (range.from > range.to)
        range.from = range.to;
    report::ReportWindow window(std::move(history), range);
    window.show();
    return QApplication::exec();
}
