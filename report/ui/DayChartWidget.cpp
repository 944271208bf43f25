// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ui/DayChartWidget.h"

#include "platform/AccessibleWidgets.h"
#include "report/core/Summary.h"
#include "report/export/DayChart.h"

#include <QPainter>
#include <QStringList>

namespace report {

DayChartWidget::DayChartWidget(QWidget* parent) : QWidget(parent) {
    platform::giveAccessibleRole(staticMetaObject, QAccessible::Chart);
    setAccessibleName(QStringLiteral("Работа по дням"));
    setMinimumSize(600, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DayChartWidget::setDays(std::vector<DayTotal> days) {
    days_ = std::move(days);
    // What the bars show, for a reader who cannot see them.
    QStringList worked;
    // Durations are the uncut totals, so a day drawn as 24 hours is still described with its full
    // length.
    for (const DayTotal& day : days_)
        if (day.seconds > 0)
            worked << QStringLiteral("%1: %2").arg(day.date.toString(QStringLiteral("dd.MM.yyyy")),
                                                   durationText(day.seconds));
    setAccessibleDescription(worked.isEmpty() ? QStringLiteral("Ни одного дня с работой")
                                              : worked.join(QStringLiteral("; ")));
    // Only queues a paint event; painting happens later, from the event loop.
    update();
}

QSize DayChartWidget::sizeHint() const {
    return DayChartSize;
}

void DayChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintDayChart(painter, rect(), days_);
}

} // namespace report
