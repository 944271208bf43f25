// SPDX-License-Identifier: GPL-3.0-or-later
// The report window on real widgets: the range fields drive the sums, the chart and the CSV;
// damaged lines are noted; the keyboard and a screen reader reach every control.
#include "report/ui/ReportWindow.h"
#include "report/ui/DayChartWidget.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace report;
using testing_support::crlf;

// The stored date is the fourth settings line, and it is the day to which the lines of dayHistory
// belong.
History historyOf(const std::string& allTime, const std::string& dayHistory,
                  const char* storedDate) {
    HistoryFiles files;
    files.allTimeHistory = allTime;
    files.dayHistory = dayHistory;
    files.settings =
        crlf({"opt", "1:00:00", "0:15:00", storedDate, "8:00:00", "13:00:00", "19:00:00"});
    return parseHistory(files);
}

// Three days in the all-time history and today's two hours, on 15.12.2026.
History threeDaysAndToday() {
    // A count comes first, then that many entries. The all-time entries stop at 14.12.2026, so the
    // two hours of the 15th can only come from the day history and the stored date.
    return historyOf(crlf({"3", "30.11.2026  -  7:00:00", "01.12.2026  -  4:00:00",
                           "14.12.2026  -  8:30:00", ""}),
                     crlf({"1", "2:00:00", ""}), "15.12.2026");
}

// The weeks from 30.11.2026 to 20.12.2026.
const DateRange ThreeWeeks{QDate(2026, 11, 30), QDate(2026, 12, 20)};

// Looks the label up by object name at each call, so it gives the text as it stands after the
// latest change of range.
QString textOf(const ReportWindow& window, const char* name) {
    return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// The cell texts of one column from top to bottom, which lets a whole table be compared at once,
// its number of rows included.
QStringList column(const ReportWindow& window, const char* table, int col) {
    QStringList texts;
    const auto* widget = window.findChild<QTableWidget*>(QString::fromLatin1(table));
    for (int row = 0; row < widget->rowCount(); ++row)
        texts << widget->item(row, col)->text();
    return texts;
}

TEST(ReportWindow, RangeDrivesSumsChartAndCsv) {
    ReportWindow window(threeDaysAndToday(), ThreeWeeks);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VAROZ — отчёт"));
    // Week 49 runs over the end of November and is still one row: 7:00:00 + 4:00:00 = 11:00:00.
    // Week 50 has no work and no row. Week 51 adds today's hours to the history: 8:30:00 +
    // 2:00:00.
    EXPECT_EQ(column(window, "weeks", 0),
              (QStringList{QStringLiteral("2026, неделя 49 (30.11–06.12)"),
                           QStringLiteral("2026, неделя 51 (14.12–20.12)")}));
    EXPECT_EQ(column(window, "weeks", 1),
              (QStringList{QStringLiteral("11:00:00"), QStringLiteral("10:30:00")}));
    EXPECT_EQ(column(window, "months", 0),
              (QStringList{QStringLiteral("Ноябрь 2026"), QStringLiteral("Декабрь 2026")}));
    // The average is over the four days with work, not the 21 days of the range: 21:30:00 / 4 =
    // 5:22:30.
    EXPECT_EQ(textOf(window, "average"), QStringLiteral("5:22:30"));
    EXPECT_EQ(textOf(window, "longest"), QStringLiteral("14.12.2026, 8:30:00"));
    const auto* chart = window.findChild<DayChartWidget*>();
    // The chart has thirty days although the range has 21: it ends with the range and begins
    // before it, on 21.11.2026. That puts 15.12.2026 at index 24.
    ASSERT_EQ(chart->days().size(), 30u);
    EXPECT_EQ(chart->days().back(), (DayTotal{QDate(2026, 12, 20), 0}));
    EXPECT_EQ(chart->days()[24], (DayTotal{QDate(2026, 12, 15), 2 * 3600}));
    // The window is never shown in this test, so isVisible() would be false in any case;
    // isVisibleTo() tells whether the note would appear with the window.
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("note"))->isVisibleTo(&window));

    // Setting the date is enough to bring everything up to date: the sums are read straight after
    // it, with no turn of the event loop. Two days with work are left, and 11:00:00 / 2 = 5:30:00.
    window.findChild<QDateEdit*>(QStringLiteral("to"))->setDate(QDate(2026, 12, 6));
    EXPECT_EQ(column(window, "weeks", 1), QStringList{QStringLiteral("11:00:00")});
    EXPECT_EQ(textOf(window, "average"), QStringLiteral("5:30:00"));
    EXPECT_EQ(textOf(window, "longest"), QStringLiteral("30.11.2026, 7:00:00"));
    // Read through the pointer taken before the change: the window keeps its chart widget and
    // gives it new days.
    EXPECT_EQ(chart->days().back().date, QDate(2026, 12, 6));
    // The start can no longer be set after the end.
    EXPECT_EQ(window.findChild<QDateEdit*>(QStringLiteral("from"))->maximumDate(),
              QDate(2026, 12, 6));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("range.csv"));
    // The file follows the narrowed range, so 14.12 and 15.12 are not in it, and the days without
    // work from 2.12 to 6.12 get no row.
    ASSERT_TRUE(window.saveCsv(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as bytes, which fixes the line ends and the ISO dates too. 7:00:00 is 7 * 3600 =
    // 25200 seconds.
    EXPECT_EQ(file.readAll(), QByteArray("date,seconds,duration\r\n"
                                         "2026-11-30,25200,7:00:00\r\n"
                                         "2026-12-01,14400,4:00:00\r\n"));
}

TEST(ReportWindow, NotesSkippedLines) {
    // One damaged line in each history: an entry without the spaced dash, and a period that is no
    // time. The note gives their sum.
    ReportWindow window(historyOf(crlf({"2", "14.12.2026  -  8:00:00", "14.12.2026 8:00", ""}),
                                  crlf({"1", "??", ""}), "15.12.2026"),
                        {QDate(2026, 12, 1), QDate(2026, 12, 20)});
    const auto* note = window.findChild<QLabel*>(QStringLiteral("note"));
    EXPECT_TRUE(note->isVisibleTo(&window));
    EXPECT_EQ(note->text(), QStringLiteral("Пропущено повреждённых строк: 2"));
}

// The name as Qt hands it to assistive technology, whatever it was derived from in the widget.
QString accessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

QPushButton* buttonOf(const ReportWindow& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    // ADD_FAILURE rather than an ASSERT, which cannot be used in a function that returns a value.
    // The caller goes on with a null pointer.
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

TEST(ReportWindow, KeyboardAndScreenReaderReachEveryControl) {
    ReportWindow window(threeDaysAndToday(), ThreeWeeks);
    window.show();
    window.activateWindow();
    // Keyboard focus is only given within an active window; without this wait focusWidget() could
    // be null below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* from = window.findChild<QDateEdit*>(QStringLiteral("from"));
    auto* to = window.findChild<QDateEdit*>(QStringLiteral("to"));
    auto* weeks = window.findChild<QTableWidget*>(QStringLiteral("weeks"));
    auto* months = window.findChild<QTableWidget*>(QStringLiteral("months"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    EXPECT_EQ(accessibleName(from), QStringLiteral("Период: с"));
    EXPECT_EQ(accessibleName(to), QStringLiteral("по"));
    EXPECT_EQ(accessibleName(weeks), QStringLiteral("Итоги по неделям"));
    EXPECT_EQ(accessibleName(months), QStringLiteral("Итоги по месяцам"));
    QAccessibleInterface* chart =
        QAccessible::queryAccessibleInterface(window.findChild<DayChartWidget*>());
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("Работа по дням"));
    // Only the days with work are spoken, not all thirty of the chart.
    EXPECT_EQ(chart->text(QAccessible::Description),
              QStringLiteral("30.11.2026: 7:00:00; 01.12.2026: 4:00:00; 14.12.2026: 8:30:00; "
                             "15.12.2026: 2:00:00"));

    // Tab goes round the controls as they are read; a date field's parts and a table's cells
    // are left to the arrow keys.
    const std::vector<QWidget*> order{from,
                                      to,
                                      buttonOf(window, QStringLiteral("Сохранить CSV…")),
                                      buttonOf(window, QStringLiteral("Сохранить PNG…")),
                                      buttonOf(window, QStringLiteral("Сохранить SVG…")),
                                      weeks,
                                      months,
                                      from};
    from->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> reached{QApplication::focusWidget()};
    // A Tab that leaves the focus on the same widget adds no entry. The limit of 30 ends the loop
    // when the focus is stuck somewhere; the lists then differ and the test fails instead of
    // hanging.
    for (int key = 0; key < 30 && reached.size() < order.size(); ++key) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() != reached.back())
            reached.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(reached, order);

    // Return presses a focused button as Space does: the file dialog comes, and is cancelled.
    QPushButton* csv = buttonOf(window, QStringLiteral("Сохранить CSV…"));
    csv->setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(csv, &QPushButton::clicked);
    // Queued before the key press, because the dialog keeps the key press from returning until it
    // is closed: the timer fires in the dialog's own event loop and closes it there.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    QTest::keyClick(csv, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
