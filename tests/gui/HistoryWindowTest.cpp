// SPDX-License-Identifier: GPL-3.0-or-later
// The all-time history window: its list loaded at start-up, shown as it changes, and "C".
#include "timer/ui/HistoryWindow.h"
#include "gui/QtPrinters.h"
#include "gui/TimerFixture.h"
#include "support/Controls.h"
#include "timer/core/LineList.h"
#include "timer/ui/LineListView.h"

#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace timer;

namespace {

using testing_support::crlf;
using testing_support::TempDriveC;

// The empty last item makes the text end in CR LF, so the list has four lines: 0 to 2 filled, 3
// empty.
const std::string History = crlf({"3", "01.12.2026  6:10:00", "02.12.2026  7:45:30", ""});
const std::string Template = crlf({"1", "", "", ""});

// Error messages are expected to name files by this Windows path, while std::filesystem calls in
// these tests take the path that drive.installed() gives.
QString folder() {
    return QStringLiteral("C:\\Program Files\\ZUL\\VAROZ\\");
}

// The window of a timer started on the data files of an installation and this all-time history
// file; without one, the file is missing.
class HistoryWindowTest : public TimerFixture {
protected:
    // The all-time file must be in its final state before start(), which loads it into the list.
    // It is written or removed after installDataFiles(), so that the test's choice is the one that
    // stands. The window belongs to app, so the reference is good only while app lives.
    HistoryWindow& startWith(const std::optional<std::string>& allTimeFile) {
        installDataFiles();
        if (allTimeFile)
            drive.write("mhfai.his", *allTimeFile);
        else
            std::filesystem::remove(drive.installed("mhfai.his"));
        start();
        return app->historyWindow();
    }
};

TEST_F(HistoryWindowTest, ShowsTheAllTimeFileLoadedAtStartUp) {
    HistoryWindow& window = startWith(History);
    EXPECT_EQ(day().allTimeHistory().text(), History);
    EXPECT_EQ(controlOf<LineListView>(window, "allTimeHistoryView")->toPlainText(),
              QStringLiteral("3\n01.12.2026  6:10:00\n02.12.2026  7:45:30\n"));
    // Typing into the box changes neither what it shows nor the list.
    auto* view = controlOf<LineListView>(window, "allTimeHistoryView");
    QTest::keyClicks(view, QStringLiteral("typed"));
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("3\n01.12.2026  6:10:00\n02.12.2026  7:45:30\n"));
    EXPECT_EQ(day().allTimeHistory().text(), History);
    EXPECT_EQ(controlOf<LineListView>(window, "allTimeHistoryView")->geometry(),
              QRect(8, 8, 177, 353));
    EXPECT_TRUE(controlOf<LineListView>(window, "allTimeHistoryView")->font().bold());
    EXPECT_EQ(controlOf<QPushButton>(window, "clearButton")->text(), QStringLiteral("C"));
    EXPECT_EQ(controlOf<QPushButton>(window, "clearButton")->geometry(), QRect(168, 368, 17, 17));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(HistoryWindowTest, UnreadableFileLeavesTheBuiltInListAfterOneBox) {
    HistoryWindow& window = startWith(std::nullopt);
    // ASSERT rather than EXPECT: messages()[0] below must not be read from an empty list.
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0],
              "Cannot open file \"" + folder() + "mhfai.his\". No such file or directory.");
    // "1" and its break, then 66 more breaks: 67 breaks separate 68 lines, and the box shows the
    // same 67 as '\n'.
    EXPECT_EQ(day().allTimeHistory().text(), "1\r\n" + LineList::emptyLines(66));
    EXPECT_EQ(day().allTimeHistory().lineCount(), 68);
    EXPECT_EQ(controlOf<LineListView>(window, "allTimeHistoryView")->toPlainText(),
              "1" + QString(67, QLatin1Char('\n')));
}

// The main window's day rollover writes into the same list while the window is open.
TEST(HistoryWindow, ShowsAChangeOfTheListAtOnce) {
    // Declared before the window, so it is destroyed after the window that shows it.
    LineList allTimeHistory(History);
    HistoryWindow window(allTimeHistory);
    window.showWindow();
    allTimeHistory.replaceLine(0, "4");
    allTimeHistory.replaceLine(3, "14.12.2026  \xD0\xE0\xE1\xEE\xF2\xE0"); // "Работа"
    EXPECT_EQ(controlOf<LineListView>(window, "allTimeHistoryView")->toPlainText(),
              QStringLiteral("4\n01.12.2026  6:10:00\n02.12.2026  7:45:30\n14.12.2026  Работа"));
}

TEST_F(HistoryWindowTest, ReopeningShowsTheListInMemoryNotTheFile) {
    HistoryWindow& window = startWith(History);
    window.showWindow();
    window.close();
    drive.write("mhfai.his", Template);
    window.showWindow();
    EXPECT_EQ(day().allTimeHistory().text(), History);
}

// One row of the reset test: what is done to the files after start-up, how often "C" is clicked,
// and the list, file and messages expected then.
struct ResetCase {
    const char* name;
    std::function<void(const TempDriveC&)> prepare;
    int clicks;
    std::string list;
    // The all-time file afterwards; none when it is to stay the folder made by prepare.
    std::optional<std::string> file;
    // Compared whole and in order, so an empty list demands that neither start-up nor the clicks
    // report an error.
    std::vector<QString> messages;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

// The base fixture is already a test class, so only the parameter interface is added, not
// TestWithParam, which would bring in a second testing::Test.
class HistoryReset : public HistoryWindowTest, public testing::WithParamInterface<ResetCase> {};

TEST_P(HistoryReset, ReplacesListThenFileFromTheTemplate) {
    const auto& c = GetParam();
    HistoryWindow& window = startWith(History);
    drive.write("mcfft.his", Template);
    // Runs after start-up and after the template is written, so a case can remove either file and
    // only the clicks meet the change.
    c.prepare(drive);
    QTest::mouseClick(control("historyLink"), Qt::LeftButton);
    for (int i = 0; i < c.clicks; ++i)
        QTest::mouseClick(controlOf<QPushButton>(window, "clearButton"), Qt::LeftButton);

    EXPECT_EQ(day().allTimeHistory().text(), c.list);
    if (c.file)
        EXPECT_EQ(drive.read("mhfai.his"), *c.file);
    else
        EXPECT_TRUE(std::filesystem::is_directory(drive.installed("mhfai.his")));
    EXPECT_EQ(errors.messages(), c.messages);
    EXPECT_TRUE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    History, HistoryReset,
    testing::Values(
        ResetCase{"ReadableTemplate", [](const TempDriveC&) {}, 1, Template, Template, {}},
        ResetCase{"TwiceAsOnce", [](const TempDriveC&) {}, 2, Template, Template, {}},
        ResetCase{"MissingTemplateStopsAfterLineZero",
                  [](const TempDriveC& d) { std::filesystem::remove(d.installed("mcfft.his")); },
                  1,
                  crlf({"1", "01.12.2026  6:10:00", "02.12.2026  7:45:30", ""}),
                  History,
                  {"Cannot open file \"" + folder() + "mcfft.his\". No such file or directory."}},
        // A folder in place of the file cannot be written, even by a privileged user.
        ResetCase{"UnwritableFileKeepsTemplateInTheList",
                  [](const TempDriveC& d) {
                      // The file has to go first: a directory cannot be created under a name that
                      // a file holds.
                      std::filesystem::remove(d.installed("mhfai.his"));
                      std::filesystem::create_directory(d.installed("mhfai.his"));
                  },
                  1,
                  Template,
                  std::nullopt,
                  {"Cannot create file \"" + folder() + "mhfai.his\". Is a directory."}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
