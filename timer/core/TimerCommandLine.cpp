// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/TimerCommandLine.h"

#include "common/Identity.h"
#include "timer/core/ControlCommand.h"

#include <QCoreApplication>
#include <cstdio>

namespace timer {

namespace {

// The options of every Qt program that take a value, and those that do not.
const char* const QtValueOptions[] = {
    "style",         "stylesheet", "platform",        "platformpluginpath",
    "platformtheme", "plugin",     "qwindowgeometry", "qwindowicon",
    "qwindowtitle",  "session",    "display",         "geometry",
    "qmljsdebugger", "name",       "title",           "dialogs",
    "fontengine",
};
const char* const QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

TimerCommandLine::TimerCommandLine()
    : noAutostart_(QStringLiteral("no-autostart"),
                   QStringLiteral("Do not start at login: remove the autostart entry, and write "
                                  "none at a first start. The timer then starts as usual.")),
      help_(QStringList{QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Show this help.")),
      version_(QStringList{QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Show the version.")) {
    parser_.setApplicationDescription(
        QStringLiteral(
            "VAROZ work timer: Start when work begins, Stop when it ends; each session goes into\n"
            "the day's total and the day history, with reminders of the work period, the break\n"
            "and meals. Without options it opens its window.\n"
            "Started from a package, its first start for a user lays out that user's installation\n"
            "folder and asks for the password of the settings.\n"
            "Exit status of %1: 0 done, 1 the timer could not do\n"
            "it or refused it (while its uninstaller runs; nothing was done), 2 not a command,\n"
            "3 no timer running, 4 no answer or the timer could not start.")
            .arg(QString::fromStdString(commandOptionsText())));
    // Qt's own options come with one dash, as whole words.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption* option : {&noAutostart_, &help_, &version_})
        parser_.addOption(*option);
    // The requests to the running timer, answered before this parser is asked
    // (ControlCommand); given here for the help.
    for (const ControlOption& option : ControlOptions)
        parser_.addOption(QCommandLineOption(
            QString::fromLatin1(option.name.data(), static_cast<qsizetype>(option.name.size())),
            QString::fromUtf8(option.help.data(), static_cast<qsizetype>(option.help.size()))));
    for (const char* name : QtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
    for (const char* name : QtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser_.addOption(option);
    }
}

TimerCommandLine::Outcome TimerCommandLine::parse(const QStringList& arguments) {
    // Both results are cleared first, so a second call shows nothing of the one before.
    options_ = {};
    error_.clear();
    // QCommandLineParser::parse reports a failure to its caller, where process would print the
    // message and end the program itself.
    if (!parser_.parse(arguments)) {
        error_ = parser_.errorText();
        return Outcome::Error;
    }
    // The timer takes options only. The first stray word is named: "varoz start" gives "Unexpected
    // argument 'start'." This comes before the help, so a stray word beside --help is still an
    // error.
    if (!parser_.positionalArguments().isEmpty()) {
        error_ = QStringLiteral("Unexpected argument '%1'.").arg(parser_.positionalArguments()[0]);
        return Outcome::Error;
    }
    // With both --help and --version given, the help wins.
    if (parser_.isSet(help_))
        return Outcome::Help;
    if (parser_.isSet(version_))
        return Outcome::Version;
    options_.autostart = !parser_.isSet(noAutostart_);
    return Outcome::Run;
}

QString TimerCommandLine::versionText() {
    return QStringLiteral("varoz %1\n").arg(QLatin1String(common::identity::Version));
}

std::optional<int> answerCommandLine(int argc, char** argv, TimerOptions& options) {
    // The program name stays in the list, as the parser skips the first entry.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    TimerCommandLine commandLine;
    switch (commandLine.parse(arguments)) {
    case TimerCommandLine::Outcome::Run:
        // The caller's options are written for this outcome alone; the others leave them
        // untouched.
        options = commandLine.options();
        return std::nullopt;
    case TimerCommandLine::Outcome::Help: {
        // Qt takes the program name in the usage line from the application object, so one exists
        // while the help is made. The braces end its life here and keep the later cases from
        // jumping past its construction.
        QCoreApplication application(argc, argv);
        std::fputs(qUtf8Printable(commandLine.helpText()), stdout);
        return 0;
    }
    case TimerCommandLine::Outcome::Version:
        std::fputs(qUtf8Printable(TimerCommandLine::versionText()), stdout);
        return 0;
    case TimerCommandLine::Outcome::Error:
        break;
    }
    // Errors go to stderr, so a script reading stdout gets only help or version text.
    std::fprintf(stderr, "varoz: %s\nTry 'varoz --help'.\n",
                 qUtf8Printable(commandLine.errorText()));
    // The status that the help describes as "not a command".
    return 2;
}

} // namespace timer
