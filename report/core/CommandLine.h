// SPDX-License-Identifier: GPL-3.0-or-later
// The report's command line:
//   varoz-report [--csv FILE] [--png FILE] [--svg FILE] [--from DATE] [--to DATE] [--help]
//                [--version]
// With an export option the report writes its files and ends without a window; a FILE of "-"
// is standard output.
#pragma once

#include <QCommandLineParser>
#include <QDate>
#include <QString>
#include <optional>

namespace report {

struct ReportOptions {
    QString csvPath;
    QString pngPath;
    QString svgPath;
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool help = false;
    bool version = false;

    bool needsImages() const { return !pngPath.isEmpty() || !svgPath.isEmpty(); }
    bool exports() const { return !csvPath.isEmpty() || needsImages(); }
};

class CommandLine {
public:
    CommandLine();

    // Reads the arguments, the program's name first; false with errorText() when they are not
    // the report's.
    bool parse(const QStringList& arguments);
    const ReportOptions& options() const { return options_; }
    const QString& errorText() const { return error_; }
    // Needs a QCoreApplication.
    QString helpText() const { return parser_.helpText(); }
    // "varoz-report " and the version, one line.
    static QString versionText();

private:
    bool readDate(const QCommandLineOption& option, std::optional<QDate>& date);
    bool readPath(const QCommandLineOption& option, QString& path);

    QCommandLineParser parser_;
    QCommandLineOption csv_;
    QCommandLineOption png_;
    QCommandLineOption svg_;
    QCommandLineOption from_;
    QCommandLineOption to_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    ReportOptions options_;
    QString error_;
};

// A date written as YYYY-MM-DD or DD.MM.YYYY; nothing for anything else.
std::optional<QDate> parseDate(const QString& text);

// Today by the programs' clock.
QDate localToday();

} // namespace report
