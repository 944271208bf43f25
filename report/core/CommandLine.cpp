// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/core/CommandLine.h"

#include "common/Identity.h"
#include "platform/Clock.h"

namespace report {

CommandLine::CommandLine()
    : csv_(QStringLiteral("csv"), QStringLiteral("Write the day totals of the range as CSV."),
           QStringLiteral("FILE")),
      png_(QStringLiteral("png"), QStringLiteral("Draw the chart of the last 30 days as PNG."),
           QStringLiteral("FILE")),
      svg_(QStringLiteral("svg"), QStringLiteral("Draw the chart of the last 30 days as SVG."),
           QStringLiteral("FILE")),
      from_(QStringLiteral("from"),
            QStringLiteral("First day of the range (default: the first recorded day)."),
            QStringLiteral("DATE")),
      to_(QStringLiteral("to"),
          QStringLiteral("Last day of the range and of the chart (default: today)."),
          QStringLiteral("DATE")),
      help_(QStringList{QStringLiteral("h"), QStringLiteral("help")},
            QStringLiteral("Show this help.")),
      version_(QStringList{QStringLiteral("v"), QStringLiteral("version")},
               QStringLiteral("Show the version.")) {
    parser_.setApplicationDescription(
        QStringLiteral("The VAROZ work history: totals per day, ISO week and month.\n"
                       "Without --csv, --png or --svg the report opens its window.\n"
                       "DATE is YYYY-MM-DD or DD.MM.YYYY. FILE - is standard output."));
    for (const QCommandLineOption* option : {&csv_, &png_, &svg_, &from_, &to_, &help_, &version_})
        parser_.addOption(*option);
}

bool CommandLine::parse(const QStringList& arguments) {
    options_ = {};
    // QCommandLineParser::parse, unlike process, neither prints nor exits on a mistake, so the
    // caller decides what happens next.
    if (!parser_.parse(arguments)) {
        error_ = parser_.errorText();
        return false;
    }
    if (!parser_.positionalArguments().isEmpty()) {
        error_ = QStringLiteral("Unexpected argument '%1'.").arg(parser_.positionalArguments()[0]);
        return false;
    }
    // Read before the paths and dates, so both flags are set even when one of those is refused.
    options_.help = parser_.isSet(help_);
    options_.version = parser_.isSet(version_);
    if (!readPath(csv_, options_.csvPath) || !readPath(png_, options_.pngPath) ||
        !readPath(svg_, options_.svgPath) || !readDate(from_, options_.from) ||
        !readDate(to_, options_.to))
        return false;
    // Needs both ends; the same day for both passes, as a range of one day. The message quotes the
    // dates as they were typed.
    if (options_.from && options_.to && *options_.from > *options_.to) {
        error_ = QStringLiteral("--from %1 is after --to %2.")
                     .arg(parser_.value(from_), parser_.value(to_));
        return false;
    }
    return true;
}

QString CommandLine::versionText() {
    // Until common/Identity.h is in: common::identity::Version, here from project(VERSION).
    return QStringLiteral("varoz-report %1\n").arg(QLatin1String(common::identity::Version));
}

bool CommandLine::readDate(const QCommandLineOption& option, std::optional<QDate>& date) {
    if (!parser_.isSet(option))
        return true;
    const QString text = parser_.value(option);
    // A text that is no date leaves date empty, just as an absent option does; the return value
    // tells the two apart.
    date = parseDate(text);
    if (!date)
        error_ = QStringLiteral("--%1 '%2' is not a date (YYYY-MM-DD or DD.MM.YYYY).")
                     .arg(option.names().constFirst(), text);
    return date.has_value();
}

bool CommandLine::readPath(const QCommandLineOption& option, QString& path) {
    if (!parser_.isSet(option))
        return true;
    path = parser_.value(option);
    // An explicit empty value, as in "--csv=", is refused here, while "-" passes like any other
    // path.
    if (path.isEmpty())
        error_ = QStringLiteral("--%1 needs a file name.").arg(option.names().constFirst());
    return !path.isEmpty();
}

std::optional<QDate> parseDate(const QString& text) {
    // No text fits both forms: "2024-03-05" matches the first and "05.03.2024" the second, both
    // giving 5 March 2024. An impossible day such as "31.02.2024" is invalid in either.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

QDate localToday() {
    const platform::LocalDateTime now = platform::localNow();
    return QDate(now.year, now.month, now.day);
}

} // namespace report
