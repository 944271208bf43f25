// SPDX-License-Identifier: GPL-3.0-or-later
// The chart as an SVG drawing where Qt Svg is not built (Windows): the PNG picture of the same
// size, embedded as a data address in one <image> of a drawing with the chart's title, so that
// whatever shows SVG shows the same chart.
#include "report/export/DayChart.h"

#include "common/Identity.h"

namespace report {

QByteArray dayChartSvg(const std::vector<DayTotal>& days, QSize size) {
    const QString width = QString::number(size.width());
    const QString height = QString::number(size.height());
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
                                 "width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
                      .arg(width, height);
    svg += QStringLiteral("<title>%1</title>\n<desc>%2</desc>\n")
               .arg(QString::fromUtf8(common::identity::ReportTitle).toHtmlEscaped(),
                    dayChartTitle(days).toHtmlEscaped());
    svg += QStringLiteral("<image x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" "
                          "xlink:href=\"data:image/png;base64,")
               .arg(width, height);
    QByteArray bytes = svg.toUtf8();
    bytes += dayChartPng(days, size).toBase64();
    bytes += "\"/>\n</svg>\n";
    return bytes;
}

} // namespace report
