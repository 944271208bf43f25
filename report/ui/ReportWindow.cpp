// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ui/ReportWindow.h"

#include "common/Identity.h"
#include "platform/AccessibleWidgets.h"
#include "platform/FocusedButton.h"
#include "platform/LayoutColours.h"
#include "report/core/CsvTable.h"
#include "report/core/ExportFile.h"
#include "report/export/DayChart.h"
#include "report/ui/DayChartWidget.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace report {

namespace {

const QString Title = QString::fromUtf8(common::identity::ReportTitle);

QString dateText(QDate date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString weekText(QDate monday) {
    // The ISO year can differ from the calendar year of the Monday: 30.12.2024 opens week 1 of
    // 2025, so its row reads "2025, неделя 1 (30.12–05.01)".
    int isoYear = 0;
    const int week = monday.weekNumber(&isoYear);
    return QStringLiteral("%1, неделя %2 (%3–%4)")
        .arg(isoYear)
        .arg(week)
        .arg(monday.toString(QStringLiteral("dd.MM")),
             monday.addDays(6).toString(QStringLiteral("dd.MM")));
}

QString monthText(QDate first) {
    // The standalone form is the nominative, "декабрь", where monthName would give the genitive
    // "декабря". Russian month names are in lower case, so the first letter is raised for the
    // table; the check for an empty name keeps name[0] within bounds.
    QString name = QLocale(QLocale::Russian).standaloneMonthName(first.month());
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return QStringLiteral("%1 %2").arg(name).arg(first.year());
}

QTableWidget* newTable(const QString& period, const QString& objectName, const QString& name) {
    auto* table = new QTableWidget(0, 2);
    table->setObjectName(objectName);
    table->setAccessibleName(name);
    table->setHorizontalHeaderLabels({period, QStringLiteral("Время")});
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab moves on to the next control; the arrow keys go through the cells.
    table->setTabKeyNavigation(false);
    return table;
}

// Can be called again on a filled table: setRowCount drops surplus rows, and setItem deletes the
// item it replaces. The table owns the new items. label turns a period's first day into the text
// of its row, which lets weeks and months share this code.
void fill(QTableWidget* table, const std::vector<PeriodTotal>& periods, QString (*label)(QDate)) {
    table->setRowCount(static_cast<int>(periods.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const PeriodTotal& period = periods[static_cast<std::size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(label(period.start)));
        auto* time = new QTableWidgetItem(durationText(period.seconds));
        time->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 1, time);
    }
}

QLabel* newValue(const QString& objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    // Lets the user select a figure and copy it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A caption that names its field for assistive technology.
QLabel* captionOf(const QString& text, QWidget* field) {
    auto* caption = new QLabel(text);
    caption->setBuddy(field);
    return caption;
}

QDateEdit* newDateEdit(QDate date, const QString& objectName) {
    auto* edit = new QDateEdit(date);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

ReportWindow::ReportWindow(History history, DateRange range, QWidget* parent)
    : QWidget(parent), history_(std::move(history)) {
    platform::giveAccessibleRole(staticMetaObject, QAccessible::Window);
    setWindowTitle(Title);
    setAccessibleDescription(QStringLiteral("Работа по дням, неделям и месяцам за период"));

    fromEdit_ = newDateEdit(range.from, QStringLiteral("from"));
    toEdit_ = newDateEdit(range.to, QStringLiteral("to"));
    auto* csvButton = new QPushButton(QStringLiteral("Сохранить CSV…"));
    auto* pngButton = new QPushButton(QStringLiteral("Сохранить PNG…"));
    auto* svgButton = new QPushButton(QStringLiteral("Сохранить SVG…"));
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(captionOf(QStringLiteral("Период: с"), fromEdit_));
    rangeRow->addWidget(fromEdit_);
    rangeRow->addWidget(captionOf(QStringLiteral("по"), toEdit_));
    rangeRow->addWidget(toEdit_);
    rangeRow->addStretch();
    rangeRow->addWidget(csvButton);
    rangeRow->addWidget(pngButton);
    rangeRow->addWidget(svgButton);

    chart_ = new DayChartWidget;

    weekTable_ = newTable(QStringLiteral("Неделя"), QStringLiteral("weeks"),
                          QStringLiteral("Итоги по неделям"));
    monthTable_ = newTable(QStringLiteral("Месяц"), QStringLiteral("months"),
                           QStringLiteral("Итоги по месяцам"));
    totalLabel_ = newValue(QStringLiteral("total"));
    workingDaysLabel_ = newValue(QStringLiteral("workingDays"));
    averageLabel_ = newValue(QStringLiteral("average"));
    longestLabel_ = newValue(QStringLiteral("longest"));
    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("Всего за период:"), totalLabel_);
    figures->addRow(QStringLiteral("Рабочих дней:"), workingDaysLabel_);
    figures->addRow(QStringLiteral("Среднее за рабочий день:"), averageLabel_);
    figures->addRow(QStringLiteral("Самый длинный день:"), longestLabel_);
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addWidget(weekTable_, 3);
    totalsRow->addWidget(monthTable_, 2);
    totalsRow->addLayout(figures, 2);

    noteLabel_ = new QLabel;
    noteLabel_->setObjectName(QStringLiteral("note"));
    // Dark red on pale red, a pair that reads on a light theme as on a dark one.
    platform::fixColourPair(
        noteLabel_, {{QPalette::Window, QPalette::WindowText}}, [](const QPalette&) {
            return platform::ColourPair{QColor(0xFF, 0xEE, 0xEE), QColor(0xA0, 0x20, 0x20)};
        });
    noteLabel_->setAutoFillBackground(true);
    noteLabel_->setMargin(4);
    noteLabel_->setWordWrap(true);
    QStringList notes;
    for (const QString& problem : history_.problems)
        notes << QStringLiteral("Не удалось прочитать: %1").arg(problem);
    if (history_.skippedLines > 0)
        notes << QStringLiteral("Пропущено повреждённых строк: %1").arg(history_.skippedLines);
    noteLabel_->setText(notes.join(QLatin1Char('\n')));
    noteLabel_->setVisible(!notes.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rangeRow);
    layout->addWidget(chart_, 3);
    layout->addLayout(totalsRow, 2);
    layout->addWidget(noteLabel_);

    connect(fromEdit_, &QDateEdit::dateChanged, this, &ReportWindow::showRange);
    connect(toEdit_, &QDateEdit::dateChanged, this, &ReportWindow::showRange);
    connect(csvButton, &QPushButton::clicked, this, [this] {
        chooseAndSave(QStringLiteral("Сохранить CSV"), QStringLiteral("varoz-report.csv"),
                      QStringLiteral("CSV (*.csv)"), &ReportWindow::saveCsv);
    });
    connect(pngButton, &QPushButton::clicked, this, [this] {
        chooseAndSave(QStringLiteral("Сохранить PNG"), QStringLiteral("varoz-report.png"),
                      QStringLiteral("PNG (*.png)"), &ReportWindow::savePng);
    });
    connect(svgButton, &QPushButton::clicked, this, [this] {
        chooseAndSave(QStringLiteral("Сохранить SVG"), QStringLiteral("varoz-report.svg"),
                      QStringLiteral("SVG (*.svg)"), &ReportWindow::saveSvg);
    });
    showRange();
}

void ReportWindow::keyPressEvent(QKeyEvent* event) {
    // When pressFocusedButton returns false, the key goes to QWidget's handler, which ignores it
    // so that Qt can offer it to a parent widget.
    if (!platform::pressFocusedButton(this, event))
        QWidget::keyPressEvent(event);
}

// Read from the edits at each call, so there is no stored copy that could fall behind them.
DateRange ReportWindow::range() const {
    return {fromEdit_->date(), toEdit_->date()};
}

void ReportWindow::showRange() {
    // Each end bounds the other, so the range never turns inside out.
    fromEdit_->setMaximumDate(toEdit_->date());
    // With the dates already in order, setting these limits changes neither of them and so sends
    // no further dateChanged. The limits also fix the order of editing: from 10.12–15.12, reaching
    // a range in the following January means moving the end date first.
    toEdit_->setMinimumDate(fromEdit_->date());

    const Summary summary = summarize(history_.days, range());
    // The chart takes just its last day from the range and spans 30 days, so it may show days
    // before the start date that the tables and figures leave out.
    chart_->setDays(dailyTotals(history_.days, toEdit_->date(), 30));
    fill(weekTable_, summary.weeks, weekText);
    fill(monthTable_, summary.months, monthText);
    totalLabel_->setText(durationText(summary.total));
    workingDaysLabel_->setText(QString::number(summary.workingDays));
    // The average is 0 without a working day; a dash keeps that from reading as a measured time.
    averageLabel_->setText(summary.workingDays > 0 ? durationText(summary.averagePerWorkingDay)
                                                   : QStringLiteral("—"));
    longestLabel_->setText(
        summary.longestDay ? QStringLiteral("%1, %2").arg(dateText(summary.longestDay->date),
                                                          durationText(summary.longestDay->seconds))
                           : QStringLiteral("—"));
}

// save is one of the three format methods below. Its result is not needed here, since a failure
// has already been shown to the user. A cancelled dialog gives an empty path and nothing is saved;
// the dialog itself asks before an existing file is replaced.
void ReportWindow::chooseAndSave(const QString& title, const QString& name, const QString& filter,
                                 bool (ReportWindow::*save)(const QString&)) {
    const QString path =
        QFileDialog::getSaveFileName(this, title, QDir::home().filePath(name), filter);
    if (!path.isEmpty())
        (this->*save)(path);
}

// The last step shared by the three formats. The warning box is modal, so false is returned after
// the user has closed it.
bool ReportWindow::save(const QString& path, const QByteArray& bytes) {
    try {
        saveAtomically(path, bytes);
        return true;
    } catch (const ExportError& error) {
        QMessageBox::warning(this, Title,
                             QStringLiteral("Файл не сохранён.\n%1").arg(error.message()));
        return false;
    }
}

bool ReportWindow::saveCsv(const QString& path) {
    // Holds the recorded days of the range only; dates without an entry get no line, whereas the
    // chart fills them with zero.
    return save(path, csvTable(daysIn(history_.days, range())));
}

bool ReportWindow::savePng(const QString& path) {
    // Uses the list the chart holds, so the image has the same days as the screen, but in the
    // default DayChartSize however large the widget is.
    return save(path, dayChartPng(chart_->days()));
}

bool ReportWindow::saveSvg(const QString& path) {
    return save(path, dayChartSvg(chart_->days()));
}

} // namespace report
