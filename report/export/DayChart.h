// SPDX-License-Identifier: GPL-3.0-or-later
// The bar chart of day totals, painted by one function on any paint device: the report window,
// a PNG image and an SVG drawing all show the same picture.
#pragma once

#include "report/core/History.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QSize>
#include <vector>

class QPainter;

namespace report {

// The bars' colour, which nothing else in the chart uses.
inline constexpr QRgb DayChartBarColour = qRgb(46, 125, 50);
inline constexpr QSize DayChartSize(900, 360);
// The most a day holds. A total above it (a damaged or doctored history) is drawn as a full day
// and named in the chart's note, so that one absurd day neither flattens the others nor makes
// the axis, and with it the drawing, grow without bound.
inline constexpr long long DayChartMostSeconds = 24 * 3600;
// Grid lines above the axis at most, whatever the totals.
inline constexpr int DayChartMaxGridLines = 8;

// Fills area with the chart of days (consecutive calendar days): a title with the first and
// last date, an hour axis with at most DayChartMaxGridLines grid lines a whole number of hours
// apart (1, 2, 3, 4, 6, 12 or 24), one bar per day whose height is in proportion to its total
// (no bar for a day without work, at least one pixel for any work, a full day at most), the
// day of the month under each bar, weekends in red, and the month under its first day. Days
// above a full day are named in a note under the title. What is drawn depends on the number of
// days and the picture's size alone, never on how large the totals are.
void paintDayChart(QPainter& painter, const QRect& area, const std::vector<DayTotal>& days);

// The dates whose totals are more than a day holds, in order.
std::vector<QDate> daysOverFullDay(const std::vector<DayTotal>& days);

// The chart's title: what it shows, from its first to its last date.
QString dayChartTitle(const std::vector<DayTotal>& days);

QByteArray dayChartPng(const std::vector<DayTotal>& days, QSize size = DayChartSize);
// Painted with vectors by Qt Svg; on Windows, where the build has no Qt Svg, the PNG picture at
// the same size inside an SVG drawing.
QByteArray dayChartSvg(const std::vector<DayTotal>& days, QSize size = DayChartSize);

} // namespace report
