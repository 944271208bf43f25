// SPDX-License-Identifier: GPL-3.0-or-later
// The bar chart of day totals in the report window; it paints as the exported images do.
// Assistive technology reads it as a chart whose description lists the days with work.
#pragma once

#include "report/core/History.h"

#include <QWidget>
#include <vector>

namespace report {

class DayChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit DayChartWidget(QWidget* parent = nullptr);

    void setDays(std::vector<DayTotal> days);
    const std::vector<DayTotal>& days() const { return days_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<DayTotal> days_;
};

} // namespace report
