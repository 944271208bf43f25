// SPDX-License-Identifier: GPL-3.0-or-later
// What the report tells about a range of days: the sums per ISO week and per month, the average
// of the days on which work was recorded, the longest day, and the day-by-day totals that the
// chart shows.
#pragma once

#include "report/core/History.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace report {

struct DateRange {
    QDate from;
    QDate to;

    bool contains(QDate date) const { return date >= from && date <= to; }
};

// A week (Monday to Sunday, as ISO numbers them) or a calendar month.
struct PeriodTotal {
    // The period's first day: a Monday, or the first of a month.
    QDate start;
    long long seconds = 0;

    bool operator==(const PeriodTotal&) const = default;
};

struct Summary {
    // Only periods in which the range has a recorded day, in date order. A week or month that
    // the range cuts counts only the days inside it.
    std::vector<PeriodTotal> weeks;
    std::vector<PeriodTotal> months;
    long long total = 0;
    // Days with a total above zero.
    int workingDays = 0;
    // Whole seconds, rounded; 0 without a working day.
    long long averagePerWorkingDay = 0;
    // The first of the days with the largest total; none without a working day.
    std::optional<DayTotal> longestDay;
};

Summary summarize(const std::vector<DayTotal>& days, DateRange range);

// The recorded days of the range, in date order.
std::vector<DayTotal> daysIn(const std::vector<DayTotal>& days, DateRange range);

// count consecutive calendar days ending at last, each with its total (0 where none is recorded).
std::vector<DayTotal> dailyTotals(const std::vector<DayTotal>& days, QDate last, int count);

// The range the report covers when the user names none or one end: up to today, from the first
// recorded day (or the last 30 days of an empty history).
DateRange defaultRange(const std::vector<DayTotal>& days, std::optional<QDate> from,
                       std::optional<QDate> to, QDate today);

// "H:MM:SS" with as many hours as it takes ("41:30:05" for a week).
QString durationText(long long seconds);

} // namespace report
