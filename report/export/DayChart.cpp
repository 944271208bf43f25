// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/export/DayChart.h"

#include "common/Identity.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

const QColor TextColour(60, 60, 60);
const QColor WeekendColour(190, 40, 40);
const QColor GridColour(225, 225, 225);
const QColor AxisColour(120, 120, 120);

} // namespace

QString dayChartTitle(const std::vector<DayTotal>& days) {
    QString title = QStringLiteral("Рабочее время по дням");
    if (!days.empty())
        title += QStringLiteral(": %1 — %2")
                     .arg(days.front().date.toString(QStringLiteral("dd.MM.yyyy")),
                          days.back().date.toString(QStringLiteral("dd.MM.yyyy")));
    return title;
}

namespace {

// A day's total as the chart draws it: never below nothing or above a full day.
long long drawnSeconds(const DayTotal& day) {
    return std::clamp(day.seconds, 0LL, DayChartMostSeconds);
}

// Hours at the top of the axis and between grid lines: whole hours, at least one, the smallest
// step of a day's natural divisions that needs no more than the allowed grid lines.
std::pair<int, int> hourAxis(long long mostSeconds) {
    const int hours = std::max(
        1, static_cast<int>((std::clamp(mostSeconds, 0LL, DayChartMostSeconds) + 3599) / 3600));
    int step = 24;
    for (const int candidate : {1, 2, 3, 4, 6, 12, 24}) {
        if ((hours + candidate - 1) / candidate <= DayChartMaxGridLines) {
            step = candidate;
            break;
        }
    }
    return {(hours + step - 1) / step * step, step};
}

// The note under the title: the days drawn as a full day, by date; when their dates do not fit
// the width of the picture, as many as fit and how many there are.
QString overFullDayNote(const std::vector<DayTotal>& days, const QFontMetrics& metrics, int width) {
    QStringList dates;
    for (const QDate& date : daysOverFullDay(days))
        dates << date.toString(QStringLiteral("dd.MM.yyyy"));
    if (dates.isEmpty())
        return {};
    const QString prefix = QStringLiteral("Больше 24 ч за день (показано как 24 ч): ");
    const QString all = prefix + dates.join(QStringLiteral(", "));
    if (metrics.horizontalAdvance(all) <= width)
        return all;
    const QString count = QStringLiteral(" (всего %1)").arg(dates.size());
    const int room = width - metrics.horizontalAdvance(prefix) - metrics.horizontalAdvance(count);
    return prefix + metrics.elidedText(dates.join(QStringLiteral(", ")), Qt::ElideRight, room) +
           count;
}

} // namespace

void paintDayChart(QPainter& painter, const QRect& area, const std::vector<DayTotal>& days) {
    painter.save();
    // Bars and grid on whole pixels, so that every bar is exactly as high as its total says.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, Qt::white);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetrics metrics(font, painter.device());
    const int line = metrics.height();

    painter.setPen(TextColour);
    painter.drawText(QRect(area.left(), area.top() + 4, area.width(), line), Qt::AlignCenter,
                     dayChartTitle(days));
    int top = area.top() + line + 14;
    const QString note = overFullDayNote(days, metrics, area.width() - 20);
    if (!note.isEmpty()) {
        painter.setPen(WeekendColour);
        painter.drawText(QRect(area.left(), area.top() + 6 + line, area.width(), line),
                         Qt::AlignCenter, note);
        top += line + 2;
    }

    const int left = area.left() + metrics.horizontalAdvance(QStringLiteral("24 ч")) + 12;
    const int right = area.right() - 10;
    // The bars stand on this row's upper edge; the axis line is drawn in it.
    const int baseline = area.bottom() - 2 * line - 8;
    const int plotHeight = baseline - top;
    const auto count = static_cast<int>(days.size());
    if (count == 0 || plotHeight < 10 || right - left < count) {
        painter.restore();
        return;
    }

    long long most = 0;
    for (const DayTotal& day : days)
        most = std::max(most, drawnSeconds(day));
    const auto [axisHours, step] = hourAxis(most);
    const double pixelsPerSecond = plotHeight / (axisHours * 3600.0);

    for (int hour = 0; hour <= axisHours; hour += step) {
        const int y = baseline - static_cast<int>(std::lround(hour * 3600.0 * pixelsPerSecond));
        painter.setPen(hour == 0 ? AxisColour : GridColour);
        painter.drawLine(left, y, right, y);
        painter.setPen(TextColour);
        painter.drawText(QRect(area.left(), y - line / 2, left - area.left() - 6, line),
                         Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 ч").arg(hour));
    }

    const double slot = static_cast<double>(right - left + 1) / count;
    const int barWidth = std::max(1, static_cast<int>(slot * 0.7));
    // The month goes under the first day unless a first of the month follows closely.
    int nextMonthAt = count;
    for (int i = 0; i < count; ++i) {
        if (days[static_cast<std::size_t>(i)].date.day() == 1) {
            nextMonthAt = i;
            break;
        }
    }
    for (int i = 0; i < count; ++i) {
        const DayTotal& day = days[static_cast<std::size_t>(i)];
        const int slotLeft = left + static_cast<int>(std::lround(i * slot));
        const int slotWidth = left + static_cast<int>(std::lround((i + 1) * slot)) - slotLeft;
        if (const long long seconds = drawnSeconds(day); seconds > 0) {
            const int height =
                std::max(1, static_cast<int>(std::lround(seconds * pixelsPerSecond)));
            painter.fillRect(
                QRect(slotLeft + (slotWidth - barWidth) / 2, baseline - height, barWidth, height),
                QColor(DayChartBarColour));
        }
        painter.setPen(day.date.dayOfWeek() >= 6 ? WeekendColour : TextColour);
        painter.drawText(QRect(slotLeft, baseline + 4, slotWidth, line), Qt::AlignCenter,
                         QString::number(day.date.day()));
        if (day.date.day() == 1 || (i == 0 && nextMonthAt > 2)) {
            painter.setPen(TextColour);
            painter.drawText(QRect(slotLeft, baseline + 4 + line, 8 * slotWidth, line),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             day.date.toString(QStringLiteral("MM.yyyy")));
        }
    }
    painter.restore();
}

std::vector<QDate> daysOverFullDay(const std::vector<DayTotal>& days) {
    std::vector<QDate> over;
    for (const DayTotal& day : days)
        if (day.seconds > DayChartMostSeconds)
            over.push_back(day.date);
    return over;
}

QByteArray dayChartPng(const std::vector<DayTotal>& days, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paintDayChart(painter, image.rect(), days);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace report
