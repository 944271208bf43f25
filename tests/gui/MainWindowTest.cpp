// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a real widget: its layout, that it shows the work day as it changes, that
// its controls reach the day and the other windows, and how it closes. The rules of the day
// itself are tested on the model, without a window.
#include "gui/TimerFixture.h"

#include "gui/QtPrinters.h"
#include "platform/ErrorBox.h"
#include "timer/ui/LineListView.h"
#include "timer/ui/StatusPanels.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace timer;

namespace {

using testing_support::crlf;
using testing_support::emptyHistory;
using testing_support::settingsFile;

class MainWindowTest : public TimerFixture {};

TEST_F(MainWindowTest, StartsWithTheLayoutAndTodaysDate) {
    installDataFiles("14.12.2026");
    MainWindow& f = start();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("TIMER___v1.7.15.45"));
    EXPECT_EQ(f.size(), QSize(344, 123));
    EXPECT_TRUE(f.windowFlags() & Qt::Tool);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* panels = control<StatusPanels>("statusPanels");
    EXPECT_EQ(datePanel(), QStringLiteral("15.12.2026"));
    EXPECT_EQ(panels->panelText(1), QStringLiteral("t"));
    // Panel 1 covers x from 40 to 170, and panel 3 begins at 210, which leaves 40 pixels for panel
    // 2. Panel 3 then ends at 210 + 134 = 344, exactly the window's width, so a change to one
    // width has to be made up in another.
    EXPECT_EQ(panels->panelRect(1), QRect(40, 0, 130, 19));
    EXPECT_EQ(panels->panelRect(3), QRect(210, 0, 134, 19));
    EXPECT_EQ(button("startButton")->geometry(), QRect(24, 48, 113, 41));
    // Start and Stop share one rectangle, and visibility alone decides which of them the user
    // meets. The checks on which button is shown therefore matter as much as the geometry.
    EXPECT_EQ(button("stopButton")->geometry(), button("startButton")->geometry());
    EXPECT_TRUE(button("startButton")->isVisible());
    EXPECT_FALSE(button("stopButton")->isVisible());
    EXPECT_EQ(lampColour(), Red);
    EXPECT_EQ(control<QLabel>("picture")->pixmap().size(), QSize(54, 37));
    EXPECT_EQ(button("startButton")->font().pixelSize(), 16);
    EXPECT_EQ(button("todayTotalButton")->font().pixelSize(), 11);
    // Stored date not today: the total starts at zero.
    EXPECT_EQ(text(button("todayTotalButton")), "0:00:00");
    EXPECT_TRUE(errors.messages().empty());
    // The keyboard order of the visible controls, "История:" over the day history among them.
    std::vector<QWidget*> order;
    // The walk follows Qt's circular focus chain and steps over widgets that are hidden or refuse
    // Tab, so the hidden Stop button is never collected. The eighth stop is Start again, which
    // proves that the loop closes with no further control in it.
    QWidget* w = button("startButton");
    for (int i = 0; i < 8; ++i) {
        do
            w = w->nextInFocusChain();
        while (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus));
        order.push_back(w);
    }
    EXPECT_EQ(order, (std::vector<QWidget*>{button("todayTotalButton"), control("historyLink"),
                                            control("dayHistoryView"), button("clearDayButton"),
                                            button("settingsButton"), button("informationButton"),
                                            button("uninstallButton"), button("startButton")}));
}

// The stored date equals today here, so the total in the file is kept: its third line, 1:12:04,
// reaches the button. With yesterday's date, as in the layout test, the button starts at 0:00:00.
TEST_F(MainWindowTest, RestoredTotalIsShownAtStartUp) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"2", "0:12:04", "1:12:04", "", ""}));
    start();
    EXPECT_EQ(text(button("todayTotalButton")), "1:12:04");
    EXPECT_TRUE(control<LineListView>("dayHistoryView")
                    ->toPlainText()
                    .startsWith(QStringLiteral("2\n0:12:04\n1:12:04")));
}

TEST_F(MainWindowTest, StartUpFailureShowsOneBoxAndTheWindow) {
    installDataFiles("15.12.2026");
    // Removed after the install, so that this is the one data file missing when the program
    // starts.
    std::filesystem::remove(drive.installed("mhf.his"));
    MainWindow& f = start();
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0],
              QStringLiteral("Cannot open file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". "
                             "No such file or directory."));
    EXPECT_EQ(errors.titles()[0], QStringLiteral("VAROZ"));
    EXPECT_EQ(datePanel(), QStringLiteral("15.12.2026"));
    EXPECT_EQ(player(TimerSound::Morning).startCount(), 0); // no greeting
    EXPECT_TRUE(f.isVisible());
}

TEST_F(MainWindowTest, ShowsTheSessionAsItRunsAndIsRecorded) {
    installDataFiles("15.12.2026");
    MainWindow& f = start();
    clickAt("startButton", 10, 0, 0);
    EXPECT_EQ(lampColour(), Lime);
    EXPECT_FALSE(button("startButton")->isVisible());
    EXPECT_TRUE(button("stopButton")->isVisible());
    // The tick and the stop differ in their last argument, 100 against 900, yet both give 10:12:04
    // - 10:00:00 = 0:12:04.
    tickAt(10, 12, 4, 100);
    EXPECT_EQ(elapsedText(), "0:12:04");
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral("ZUL VAROZ version_1.7.17.63                  * 10:12:04 * "));
    clickAt("stopButton", 10, 12, 4, 900);
    EXPECT_EQ(lampColour(), Red);
    EXPECT_TRUE(button("startButton")->isVisible());
    EXPECT_EQ(text(button("todayTotalButton")), "0:12:04");
    EXPECT_TRUE(control<LineListView>("dayHistoryView")
                    ->toPlainText()
                    .startsWith(QStringLiteral("1\n0:12:04\n")));
    // Twelve bytes are the session count and the first session with their line ends: 3 for "1\r\n"
    // and 9 for "0:12:04\r\n". The rest of the file is not compared here.
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:12:04\r\n");
    // "C" clears what the window shows and the file.
    QTest::mouseClick(button("clearDayButton"), Qt::LeftButton);
    EXPECT_EQ(text(button("todayTotalButton")), "0:00:00");
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(MainWindowTest, FailingClickShowsItsErrorAndTheStateItLeft) {
    installDataFiles("15.12.2026");
    // A total that is no time: the day history is kept for repair from start-up on.
    drive.write("mhf.his", crlf({"1", "1 hour", ""}));
    const QString keptDayHistory = QStringLiteral(
        "Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". Its content could "
        "not be used at start-up and it is kept as it was.");
    start();
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], "'1 hour' is not a valid time. " + keptDayHistory);
    errors.clear();
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 5, 0);
    clickAt("stopButton", 10, 5, 0, 500);
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], keptDayHistory);
    // The session is recorded in the window, not in the kept file.
    EXPECT_EQ(lampColour(), Red);
    EXPECT_TRUE(button("startButton")->isVisible());
    EXPECT_FALSE(button("stopButton")->isVisible());
    EXPECT_EQ(text(button("todayTotalButton")), "0:05:00");
    EXPECT_EQ(drive.read("mhf.his"), crlf({"1", "1 hour", ""}));
}

// "C" that fails at its third or fourth step: the total is cleared, the day history is not.
struct ClearFailureCase {
    // Becomes the last part of the test's name, so it has to be unique among the cases and made of
    // letters, digits and underscores.
    const char* name;
    const char* blocked; // the file that is made a folder
    QString message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const ClearFailureCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one MainWindowTest already has.
class ClearDayFailure : public MainWindowTest,
                        public testing::WithParamInterface<ClearFailureCase> {};

TEST_P(ClearDayFailure, ShowsItsErrorAndKeepsTheSavedDay) {
    installDataFiles("15.12.2026");
    const std::string recorded = crlf({"2", "0:10:00", "0:30:00", ""});
    drive.write("mhf.his", recorded);
    start();
    // The file gives way to a folder only after start-up has read it, so the failure belongs to
    // the click. A folder of that name can be neither read nor written as a file, whatever rights
    // the test runs with.
    std::filesystem::remove(drive.installed(GetParam().blocked));
    std::filesystem::create_directory(drive.installed(GetParam().blocked));
    QTest::mouseClick(button("clearDayButton"), Qt::LeftButton);
    EXPECT_EQ(errors.messages(), std::vector<QString>{GetParam().message});
    EXPECT_EQ(text(button("todayTotalButton")), "0:00:00");
    EXPECT_EQ(day().sessionCount(), 0);
    // When mhf.his is itself the folder there is no content left to compare. In the other case the
    // failure comes before the save, so the file must still hold the two recorded sessions
    // although the day in memory is already empty.
    if (std::string(GetParam().blocked) != "mhf.his") {
        EXPECT_EQ(drive.read("mhf.his"), recorded);
    }
}

// The two cases stop at different operations: the first cannot open a file for reading, the second
// cannot create the one it saves to. The lambda at the end names them, as in
// ".../TemplateUnreadable", instead of numbering them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClearDayFailure,
    testing::Values(
        ClearFailureCase{
            "TemplateUnreadable", "mcfft.his",
            QStringLiteral("Cannot open file \"C:\\Program Files\\ZUL\\VAROZ\\mcfft.his\". "
                           "Is a directory.")},
        ClearFailureCase{
            "SaveRefused", "mhf.his",
            QStringLiteral("Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". "
                           "Is a directory.")}),
    [](const auto& info) { return std::string(info.param.name); });

// A real error box at start-up (not the recorder): the second timer goes on ticking behind it.
TEST_F(MainWindowTest, TicksGoOnBehindARealStartUpErrorBox) {
    installDataFiles("15.12.2026");
    std::filesystem::remove(drive.installed("mhf.his"));
    // An empty sink takes the recorder out, so start() stays inside the box's own event loop until
    // the box is accepted. Whatever has to act on the box must be set up before start() is called.
    platform::setErrorBoxSink({});
    QString captionBehindTheBox;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->windowTitle().startsWith(QStringLiteral("ZUL VAROZ")))
                captionBehindTheBox = window->windowTitle();
        if (!captionBehindTheBox.isEmpty())
            box->accept();
    });
    watch.start(50);
    // Gives up on a box that no tick ever came behind, so the suite cannot hang.
    QTimer::singleShot(10000, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    start();
    watch.stop();
    EXPECT_EQ(captionBehindTheBox,
              QStringLiteral("ZUL VAROZ version_1.7.17.63                  * 9:15:00 * "));
}

// The first close() must return false because the day cannot be written, and the second, with the
// folder gone, must succeed. The file then begins with one session of 10:05:00 - 10:00:00 =
// 0:05:00, so the repeated close did not record the session twice.
TEST_F(MainWindowTest, CloseSavesTheDayAndEndsOnlyWhenItCould) {
    installDataFiles("15.12.2026");
    MainWindow& f = start();
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 5, 0);
    std::filesystem::remove(drive.installed("mhf.his"));
    std::filesystem::create_directory(drive.installed("mhf.his"));
    // The window stays open with the session recorded in memory.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(errors.messages().size(), 1u);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(lampColour(), Red);
    std::filesystem::remove(drive.installed("mhf.his"));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:05:00\r\n");
    EXPECT_EQ(drive.read("mofft.opt"), settingsFile("15.12.2026"));
}

TEST_F(MainWindowTest, CloseGoesOnWhenAFileIsKeptForRepair) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"x", "0:10:00"}));
    MainWindow& f = start();
    // Drops what start-up reported about the "x" in the count's place, so that the comparison
    // below sees only what closing adds.
    errors.clear();
    EXPECT_TRUE(f.close());
    // One box, for the file kept as it was: the settings start-up did not get to are left as
    // they were without a word.
    EXPECT_EQ(errors.messages(),
              (std::vector<QString>{
                  QStringLiteral("Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". "
                                 "Its content could not be used at start-up and it is kept as it "
                                 "was.")}));
    EXPECT_EQ(drive.read("mhf.his"), crlf({"x", "0:10:00"}));
}

TEST_F(MainWindowTest, StartCannotRestartARunningSession) {
    installDataFiles("15.12.2026");
    MainWindow& f = start();
    clickAt("startButton", 10, 0, 0);
    EXPECT_FALSE(button("startButton")->isVisible());
    // Neither keyboard nor mouse can reach Start while Stop is shown.
    EXPECT_EQ(f.childAt(40, 60), button("stopButton"));
    // QApplication::focusWidget() is null while none of the program's windows is active, and the
    // loop below would stop at its first assertion.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    button("stopButton")->setFocus();
    // Eight is the number of Tab stops found in the layout test, enough to go once round the
    // window.
    for (int i = 0; i < 8; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(focused, button("startButton"));
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(day().startTime(), "10:00:00");
}

TEST_F(MainWindowTest, SecondaryWindowsAreCreatedHiddenAndShownByTheirControls) {
    installDataFiles("15.12.2026");
    start();
    EXPECT_FALSE(app->settingsWindow().isVisible());
    EXPECT_FALSE(app->historyWindow().isVisible());
    EXPECT_FALSE(app->informationWindow().isVisible());
    QTest::mouseClick(button("settingsButton"), Qt::LeftButton);
    EXPECT_TRUE(app->settingsWindow().isVisible());
    QTest::mouseClick(control("historyLink"), Qt::LeftButton);
    EXPECT_TRUE(app->historyWindow().isVisible());
    QTest::mouseClick(button("informationButton"), Qt::LeftButton);
    EXPECT_TRUE(app->informationWindow().isVisible());
    // The window is asked for again after closing, so close() must only hide it and not delete it.
    app->historyWindow().close();
    EXPECT_FALSE(app->historyWindow().isVisible());
}

TEST_F(MainWindowTest, HistoryWindowShowsTheDayClosedByTheFirstStart) {
    // The stored date is one day behind the clock, so the 0:45:00 in the file belongs to the 14th.
    // It has to appear in the history under that date and not under the 15th.
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"1", "0:45:00", ""}));
    start();
    clickAt("startButton", 9, 30, 0);
    auto* view = app->historyWindow().findChild<LineListView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("1\n14.12.2026  -  0:45:00\n")));
}

} // namespace
