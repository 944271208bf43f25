#include "DayChartWidget.h"

#include "DayChart.h"

#include <QPainter>

namespace report {

DayChartWidget::DayChartWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(600, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DayChartWidget::setDays(std::vector<DayTotal> days) {
    days_ = std::move(days);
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
