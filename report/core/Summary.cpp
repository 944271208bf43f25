// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/core/Summary.h"

#include <algorithm>

namespace report {

namespace {

QDate mondayOf(QDate date) {
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday moves by 1 - 3 = -2 days.
    return date.addDays(1 - date.dayOfWeek());
}

QDate firstOfMonth(QDate date) {
    return QDate(date.year(), date.month(), 1);
}

// Adds to the last period when the day falls in it; days come in date order.
void addTo(std::vector<PeriodTotal>& periods, QDate start, long long seconds) {
    if (periods.empty() || periods.back().start != start)
        periods.push_back({start, 0});
    periods.back().seconds += seconds;
}

} // namespace

Summary summarize(const std::vector<DayTotal>& days, DateRange range) {
    Summary summary;
    for (const DayTotal& day : daysIn(days, range)) {
        addTo(summary.weeks, mondayOf(day.date), day.seconds);
        addTo(summary.months, firstOfMonth(day.date), day.seconds);
        summary.total += day.seconds;
        // A day with a zero total has already opened its week and month above, but must not lower
        // the average.
        if (day.seconds <= 0)
            continue;
        ++summary.workingDays;
        if (!summary.longestDay || day.seconds > summary.longestDay->seconds)
            summary.longestDay = day;
    }
    // Half the divisor rounds to the nearest second: 10 seconds over 4 days give (10 + 2) / 4 = 3.
    if (summary.workingDays > 0)
        summary.averagePerWorkingDay =
            (summary.total + summary.workingDays / 2) / summary.workingDays;
    return summary;
}

std::vector<DayTotal> daysIn(const std::vector<DayTotal>& days, DateRange range) {
    std::vector<DayTotal> inside;
    std::copy_if(days.begin(), days.end(), std::back_inserter(inside),
                 [&](const DayTotal& day) { return range.contains(day.date); });
    return inside;
}

std::vector<DayTotal> dailyTotals(const std::vector<DayTotal>& days, QDate last, int count) {
    std::vector<DayTotal> totals;
    for (int i = count - 1; i >= 0; --i)
        totals.push_back({last.addDays(-i), 0});
    for (const DayTotal& day : days) {
        // With a count of 30, last gets index 29 and the day 29 days earlier index 0. Later days
        // give 30 or more, older ones a negative index; both are left out.
        const qint64 index = count - 1 - day.date.daysTo(last);
        if (index >= 0 && index < count)
            totals[static_cast<std::size_t>(index)].seconds = day.seconds;
    }
    return totals;
}

DateRange defaultRange(const std::vector<DayTotal>& days, std::optional<QDate> from,
                       std::optional<QDate> to, QDate today) {
    DateRange range;
    range.to = to.value_or(today);
    // A given from is taken as it is, even past range.to, so callers check the order themselves.
    if (from)
        range.from = *from;
    else if (!days.empty() && days.front().date <= range.to)
        range.from = days.front().date;
    else
        range.from = range.to.addDays(-29);
    return range;
}

QString durationText(long long seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace report
