// SPDX-License-Identifier: GPL-3.0-or-later
// The chart as an SVG drawing, painted by Qt Svg's generator with the picture's own vectors.
#include "report/export/DayChart.h"

#include "common/Identity.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

namespace report {

QByteArray dayChartSvg(const std::vector<DayTotal>& days, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // One drawing pixel is one CSS pixel, so viewers show it at the PNG's size.
    generator.setResolution(96);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QString::fromUtf8(common::identity::ReportTitle));
    generator.setDescription(dayChartTitle(days));
    {
        QPainter painter(&generator);
        paintDayChart(painter, QRect(QPoint(0, 0), size), days);
    }
    return bytes;
}

} // namespace report
