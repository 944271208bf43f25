// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/export/ReportExport.h"

#include "report/core/CsvTable.h"
#include "report/core/ExportFile.h"
#include "report/core/History.h"
#include "report/core/Summary.h"
#include "report/export/DayChart.h"

#include <cstdio>

namespace report {

namespace {

void tell(const QString& message) {
    std::fprintf(stderr, "varoz-report: %s\n", qUtf8Printable(message));
}

} // namespace

int runExports(const ReportOptions& options, QDate today) {
    const History history = loadHistory();
    if (!history.problems.isEmpty()) {
        for (const QString& problem : history.problems)
            tell(problem);
        return 1;
    }
    if (history.skippedLines > 0)
        tell(QStringLiteral("%1 damaged lines skipped").arg(history.skippedLines));

    const DateRange range = defaultRange(history.days, options.from, options.to, today);
    // Only a given --from can lie after range.to; a start that defaultRange picks itself never
    // does.
    if (range.from > range.to) {
        tell(QStringLiteral("--from %1 is after the last day of the report, %2")
                 .arg(range.from.toString(Qt::ISODate), range.to.toString(Qt::ISODate)));
        return 2;
    }
    const auto chartDays = dailyTotals(history.days, range.to, 30);
    // The CSV keeps totals above 24 hours uncut, so the warning concerns images alone.
    if (options.needsImages()) {
        const auto over = daysOverFullDay(chartDays);
        QStringList dates;
        for (const QDate& date : over)
            dates << date.toString(Qt::ISODate);
        if (!dates.isEmpty())
            tell(QStringLiteral("%1 days over 24 hours drawn as 24 hours: %2")
                     .arg(dates.size())
                     .arg(dates.join(QStringLiteral(", "))));
    }
    // When one save fails, files saved before it stay and later ones are not tried.
    try {
        if (!options.csvPath.isEmpty())
            saveAtomically(options.csvPath, csvTable(daysIn(history.days, range)));
        if (!options.pngPath.isEmpty())
            saveAtomically(options.pngPath, dayChartPng(chartDays));
        if (!options.svgPath.isEmpty())
            saveAtomically(options.svgPath, dayChartSvg(chartDays));
    } catch (const ExportError& error) {
        tell(error.message());
        return 1;
    }
    return 0;
}

} // namespace report
