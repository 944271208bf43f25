// The bar chart of day totals, painted by one function on any paint device: the report window,
// a PNG image and an SVG drawing all show the same picture.
#pragma once

#include "History.h"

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

// Fills area with the chart of days (consecutive calendar days): a title with the first and
// last date, an hour axis with a grid line per step, one bar per day whose height is in
// proportion to its total (no bar for a day without work, at least one pixel for any work), the
// day of the month under each bar, weekends in red, and the month under its first day.
void paintDayChart(QPainter& painter, const QRect& area, const std::vector<DayTotal>& days);

QByteArray dayChartPng(const std::vector<DayTotal>& days, QSize size = DayChartSize);
QByteArray dayChartSvg(const std::vector<DayTotal>& days, QSize size = DayChartSize);

} // namespace report
