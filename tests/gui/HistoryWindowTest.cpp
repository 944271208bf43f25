// The all-time history window: its list loaded at creation, shown as it changes, and "C".
#include "HistoryWindow.h"
#include "Controls.h"
#include "LineList.h"
#include "LineListView.h"
#include "QtPrinters.h"
#include "RecordingErrorBox.h"
#include "TestSupport.h"
#include "WorkDay.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::crlf;
using testing_support::RecordingErrorBox;
using testing_support::TempDriveC;

const std::string History = crlf({"3", "01.12.2026  6:10:00", "02.12.2026  7:45:30", ""});
const std::string Template = crlf({"1", "", "", ""});

QString folder() {
    return QStringLiteral("C:\\Program Files\\ZUL\\VAROZ\\");
}

class HistoryWindowTest : public testing::Test {
protected:
    TempDriveC drive;
    RecordingErrorBox box;
    WorkDay day;
};

TEST_F(HistoryWindowTest, ShowsTheAllTimeFileLoadedAtCreation) {
    drive.write("mhfai.his", History);
    HistoryWindow form(day.allTimeHistory());
    EXPECT_EQ(day.allTimeHistory().text(), History);
    EXPECT_EQ(controlOf<LineListView>(form, "allTimeHistoryView")->toPlainText(),
              QStringLiteral("3\n01.12.2026  6:10:00\n02.12.2026  7:45:30\n"));
    EXPECT_TRUE(controlOf<LineListView>(form, "allTimeHistoryView")->isReadOnly());
    EXPECT_EQ(controlOf<LineListView>(form, "allTimeHistoryView")->geometry(),
              QRect(8, 8, 177, 353));
    EXPECT_TRUE(controlOf<LineListView>(form, "allTimeHistoryView")->font().bold());
    EXPECT_EQ(controlOf<QPushButton>(form, "clearButton")->text(), QStringLiteral("C"));
    EXPECT_EQ(controlOf<QPushButton>(form, "clearButton")->geometry(), QRect(168, 368, 17, 17));
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_TRUE(box.messages().empty());
}

TEST_F(HistoryWindowTest, UnreadableFileLeavesTheBuiltInListAfterOneBox) {
    HistoryWindow form(day.allTimeHistory());
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0],
              "Cannot open file \"" + folder() + "mhfai.his\". No such file or directory.");
    EXPECT_EQ(day.allTimeHistory().text(), "1\r\n" + LineList::emptyLines(66));
    EXPECT_EQ(day.allTimeHistory().lineCount(), 68);
    EXPECT_EQ(controlOf<LineListView>(form, "allTimeHistoryView")->toPlainText(),
              "1" + QString(67, QLatin1Char('\n')));
}

// The main window's day rollover writes into the same list while the window is open.
TEST_F(HistoryWindowTest, ShowsAChangeOfTheListAtOnce) {
    drive.write("mhfai.his", History);
    HistoryWindow form(day.allTimeHistory());
    form.showWindow();
    day.allTimeHistory().replaceLine(0, "4");
    day.allTimeHistory().replaceLine(3, "14.12.2026  \xD0\xE0\xE1\xEE\xF2\xE0"); // "Работа"
    EXPECT_EQ(controlOf<LineListView>(form, "allTimeHistoryView")->toPlainText(),
              QStringLiteral("4\n01.12.2026  6:10:00\n02.12.2026  7:45:30\n14.12.2026  Работа"));
}

TEST_F(HistoryWindowTest, ReopeningShowsTheListInMemoryNotTheFile) {
    drive.write("mhfai.his", History);
    HistoryWindow form(day.allTimeHistory());
    form.showWindow();
    form.close();
    drive.write("mhfai.his", Template);
    form.showWindow();
    EXPECT_EQ(day.allTimeHistory().text(), History);
}

struct ResetCase {
    const char* name;
    std::function<void(const TempDriveC&)> prepare;
    int clicks;
    std::string list;
    // The all-time file afterwards; none when it is to stay the folder made by prepare.
    std::optional<std::string> file;
    std::vector<QString> messages;
};

void PrintTo(const ResetCase& c, std::ostream* os) {
    *os << c.name;
}

class HistoryReset : public HistoryWindowTest, public testing::WithParamInterface<ResetCase> {};

TEST_P(HistoryReset, ReplacesListThenFileFromTheTemplate) {
    const auto& c = GetParam();
    drive.write("mhfai.his", History);
    drive.write("mcfft.his", Template);
    HistoryWindow form(day.allTimeHistory());
    c.prepare(drive);
    form.showWindow();
    for (int i = 0; i < c.clicks; ++i)
        QTest::mouseClick(controlOf<QPushButton>(form, "clearButton"), Qt::LeftButton);

    EXPECT_EQ(day.allTimeHistory().text(), c.list);
    if (c.file)
        EXPECT_EQ(drive.read("mhfai.his"), *c.file);
    else
        EXPECT_TRUE(std::filesystem::is_directory(drive.installed("mhfai.his")));
    EXPECT_EQ(box.messages(), c.messages);
    EXPECT_TRUE(form.isVisible());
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
                      std::filesystem::remove(d.installed("mhfai.his"));
                      std::filesystem::create_directory(d.installed("mhfai.his"));
                  },
                  1,
                  Template,
                  std::nullopt,
                  {"Cannot create file \"" + folder() + "mhfai.his\". Is a directory."}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
