// SPDX-License-Identifier: GPL-3.0-or-later
// The report window: the chart of the 30 days up to the end of the range, the totals of the
// range per week and per month, its average working day and longest day, two date fields for
// the range, and the exports to CSV, PNG and SVG. It shows the history read at start-up.
#pragma once

#include "report/core/History.h"
#include "report/core/Summary.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QTableWidget;

namespace report {

class DayChartWidget;

class ReportWindow : public QWidget {
    Q_OBJECT

public:
    ReportWindow(History history, DateRange range, QWidget* parent = nullptr);

    // Write the export to path; a failure is shown in a message box. False when it failed.
    bool saveCsv(const QString& path);
    bool savePng(const QString& path);
    bool saveSvg(const QString& path);

protected:
    // Return presses the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRange();
    void chooseAndSave(const QString& title, const QString& name, const QString& filter,
                       bool (ReportWindow::*save)(const QString&));
    bool save(const QString& path, const QByteArray& bytes);
    DateRange range() const;

    History history_;
    QDateEdit* fromEdit_;
    QDateEdit* toEdit_;
    DayChartWidget* chart_;
    QTableWidget* weekTable_;
    QTableWidget* monthTable_;
    QLabel* totalLabel_;
    QLabel* workingDaysLabel_;
    QLabel* averageLabel_;
    QLabel* longestLabel_;
    QLabel* noteLabel_;
};

} // namespace report
