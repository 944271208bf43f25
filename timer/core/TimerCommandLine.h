// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's command line, as a packaged program answers it:
//   varoz [--no-autostart] [--help] [--version]
// Without arguments the timer starts as it always has. Qt's own options (-session, which a
// session manager adds when it starts the timer again at login, -platform, -style and the others
// every Qt program takes) are accepted and left to Qt.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace timer {

struct TimerOptions {
    // False with --no-autostart: the autostart entry is removed, and not written at a first
    // start.
    bool autostart = true;
};

class TimerCommandLine {
public:
    enum class Outcome { Run, Help, Version, Error };

    TimerCommandLine();

    // Reads the arguments, the program's name first.
    Outcome parse(const QStringList& arguments);
    const TimerOptions& options() const { return options_; }
    // Why the arguments are not the timer's, after Outcome::Error.
    const QString& errorText() const { return error_; }
    // Needs a QCoreApplication.
    QString helpText() const { return parser_.helpText(); }
    // "varoz " and the version, one line.
    static QString versionText();

private:
    QCommandLineParser parser_;
    QCommandLineOption noAutostart_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    TimerOptions options_;
    QString error_;
};

// For the timer's main: answers --help and --version on stdout and bad arguments on stderr, and
// gives the exit code the program then ends with (0, or 2 for bad arguments); nothing when the
// timer is to run, with options set from the arguments.
std::optional<int> answerCommandLine(int argc, char** argv, TimerOptions& options);

} // namespace timer
