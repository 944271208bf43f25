#include "TimerFixture.h"

#include "ClickLabel.h"
#include "LineListView.h"
#include "Shape.h"
#include "StatusPanels.h"
#include "platform/Cp1251.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using testing_support::crlf;

const QString DayHistoryMissing =
    QStringLiteral("Cannot open file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". "
                   "No such file or directory.");

class MainWindowTest : public TimerFixture {
protected:
    void click(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        // Ticks come from the test alone; the click must have switched them on.
        EXPECT_TRUE(form().secondTimer->isEnabled());
        form().secondTimer->setEnabled(false);
    }
    void startAt(int h, int m, int s, int ms = 0) {
        setTime(h, m, s, ms);
        click(form().startButton);
    }
    void stopAt(int h, int m, int s, int ms = 0) {
        setTime(h, m, s, ms);
        click(form().stopButton);
    }
    std::string line(const LineList& list, int index) { return list.lineAt(index); }
};

TEST_F(MainWindowTest, StartsWithTheLayoutAndTodaysDate) {
    installDataFiles("14.12.2026");
    MainWindow& f = start();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("TIMER___v1.7.15.45"));
    EXPECT_EQ(f.size(), QSize(344, 123));
    EXPECT_TRUE(f.windowFlags() & Qt::Tool);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(f.statusPanels->panelText(3), QStringLiteral("15.12.2026"));
    EXPECT_EQ(f.statusPanels->panelText(1), QStringLiteral("t"));
    EXPECT_EQ(f.statusPanels->panelRect(1), QRect(40, 0, 130, 19));
    EXPECT_EQ(f.statusPanels->panelRect(3), QRect(210, 0, 134, 19));
    EXPECT_EQ(f.startButton->geometry(), QRect(24, 48, 113, 41));
    EXPECT_EQ(f.stopButton->geometry(), f.startButton->geometry());
    EXPECT_TRUE(f.startButton->isVisible());
    EXPECT_FALSE(f.stopButton->isVisible());
    EXPECT_FALSE(f.startTimeEdit->isVisible());
    EXPECT_FALSE(f.clockText->isVisible());
    EXPECT_EQ(f.runningLamp->brushColor(), MainWindow::Red);
    EXPECT_EQ(f.picture->pixmap().size(), QSize(54, 37));
    EXPECT_EQ(f.startButton->font().pixelSize(), 16);
    EXPECT_EQ(f.todayTotalButton->font().pixelSize(), 11);
    // Stored date not today: the total starts at zero.
    EXPECT_EQ(text(f.todayTotalButton), "0:00:00");
    EXPECT_TRUE(errors.messages().empty());
    // The keyboard order of the visible controls.
    std::vector<QWidget*> order;
    QWidget* w = f.startButton;
    for (int i = 0; i < 6; ++i) {
        do
            w = w->nextInFocusChain();
        while (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus));
        order.push_back(w);
    }
    EXPECT_EQ(order,
              (std::vector<QWidget*>{f.todayTotalButton, f.dayHistoryView, f.clearDayButton,
                                     f.settingsButton, f.informationButton, f.uninstallButton}));
}

TEST_F(MainWindowTest, RestartOnTheSameDayRestoresTodaysTotal) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"2", "0:12:04", "1:12:04", "", ""}));
    MainWindow& f = start();
    EXPECT_EQ(text(f.todayTotalButton), "1:12:04");
    EXPECT_EQ(f.sessionCount, 2);
    // The next Stop goes on after the last recorded session.
    startAt(10, 0, 0);
    tickAt(10, 0, 30, 200);
    stopAt(10, 0, 30, 900);
    EXPECT_EQ(text(f.todayTotalButton), "1:12:34");
    EXPECT_EQ(drive.read("mhf.his"), crlf({"3", "0:12:04", "1:12:04", "1:12:34", ""}));
}

TEST_F(MainWindowTest, MissingDayHistoryShowsOneBoxAndKeepsBuiltInSettings) {
    installDataFiles("15.12.2026");
    std::filesystem::remove(drive.installed("mhf.his"));
    setTime(9, 15, 0);
    MainWindow& f = start();
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], DayHistoryMissing);
    EXPECT_EQ(errors.titles()[0], QStringLiteral("VAROZ"));
    EXPECT_EQ(f.statusPanels->panelText(3), QStringLiteral("15.12.2026"));
    EXPECT_EQ(text(f.todayTotalButton), "0:00:00");
    EXPECT_EQ(f.settings.lineAt(1), "0:00:10");
    EXPECT_EQ(f.morningSound.startCount(), 0); // no greeting
    EXPECT_TRUE(f.isVisible());
}

TEST_F(MainWindowTest, CountThatIsNotAnIntegerStopsTheLoading) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"x", "0:12:04"}));
    MainWindow& f = start();
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], QStringLiteral("'x' is not a valid integer value."));
    EXPECT_EQ(f.sessionCount, 0);
    EXPECT_EQ(f.settings.lineAt(3), "29.06.2007");
    EXPECT_EQ(text(f.todayTotalButton), "0:00:00");
}

TEST_F(MainWindowTest, TwoSessionsAddUpAndAreRecorded) {
    installDataFiles("15.12.2026");
    MainWindow& f = start();
    startAt(10, 0, 0, 900);
    EXPECT_EQ(f.startTimeEdit->text(), QStringLiteral("10:00:00"));
    EXPECT_EQ(f.runningLamp->brushColor(), MainWindow::Lime);
    tickAt(10, 12, 4, 100);
    EXPECT_EQ(elapsedText(), "0:12:04");
    // Stop adds what the last tick showed, not a fresh reading.
    stopAt(10, 12, 4, 900);
    EXPECT_EQ(text(f.todayTotalButton), "0:12:04");
    EXPECT_EQ(f.runningLamp->brushColor(), MainWindow::Red);
    EXPECT_TRUE(f.startButton->isVisible());
    tickAt(10, 12, 6, 0);
    EXPECT_EQ(elapsedText(), "0:00:02"); // the break
    startAt(11, 0, 0);
    tickAt(12, 0, 0, 10);
    stopAt(12, 0, 0, 500);
    EXPECT_EQ(text(f.todayTotalButton), "1:12:04");
    EXPECT_EQ(f.sessionCount, 2);
    EXPECT_EQ(line(f.dayHistory, 0), "2");
    EXPECT_EQ(line(f.dayHistory, 1), "0:12:04");
    EXPECT_EQ(line(f.dayHistory, 2), "1:12:04");
    EXPECT_EQ(drive.read("mhf.his").substr(0, 21), "2\r\n0:12:04\r\n1:12:04\r\n");
    EXPECT_TRUE(f.dayHistoryView->toPlainText().startsWith(QStringLiteral("2\n0:12:04\n1:12:04")));
}

TEST_F(MainWindowTest, FirstStartOfANewDayClosesTheStoredDay) {
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"3", "0:10:00", "0:20:00", "0:45:00", "", ""}));
    drive.write("mhfai.his", crlf({"5", "a", "b", "c", "d", "e", "", ""}));
    MainWindow& f = start();
    startAt(9, 30, 0);
    LineList& CBH = windows->historyWindow->allTimeHistory;
    EXPECT_EQ(CBH.lineAt(6), "14.12.2026  -  0:45:00");
    EXPECT_EQ(CBH.lineAt(0), "6");
    EXPECT_EQ(f.settings.lineAt(3), "15.12.2026");
    EXPECT_EQ(text(f.todayTotalButton), "0:00:00");
    EXPECT_EQ(f.sessionCount, 0);
    EXPECT_EQ(f.dayHistory.text(), emptyHistory());
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    EXPECT_EQ(drive.read("mhfai.his"),
              crlf({"6", "a", "b", "c", "d", "e", "14.12.2026  -  0:45:00", ""}));
    EXPECT_EQ(f.runningLamp->brushColor(), MainWindow::Lime);
    // The same day: no second rollover.
    tickAt(9, 31, 0);
    stopAt(9, 31, 0, 200);
    startAt(9, 32, 0);
    EXPECT_EQ(CBH.lineAt(0), "6");
}

TEST_F(MainWindowTest, RolloverSavesTheDayHistoryBeforeTheAllTimeHistory) {
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"1", "0:10:00", ""}));
    start();
    // The all-time file cannot be replaced: the day history has been saved already.
    std::filesystem::remove(drive.installed("mhfai.his"));
    std::filesystem::create_directory(drive.installed("mhfai.his"));
    setTime(9, 30, 0);
    QTest::mouseClick(form().startButton, Qt::LeftButton);
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_TRUE(errors.messages()[0].startsWith(
        QStringLiteral("Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhfai.his\".")));
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
}

TEST_F(MainWindowTest, RolloverWithAnUnreadableAllTimeCountChangesNothing) {
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"1", "0:10:00", ""}));
    drive.write("mhfai.his", crlf({"five", ""}));
    MainWindow& f = start();
    setTime(9, 30, 0);
    QTest::mouseClick(f.startButton, Qt::LeftButton);
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], QStringLiteral("'five' is not a valid integer value."));
    EXPECT_EQ(f.runningLamp->brushColor(), MainWindow::Lime);
    EXPECT_TRUE(f.stopButton->isVisible());
    EXPECT_EQ(f.settings.lineAt(3), "14.12.2026");
    EXPECT_EQ(drive.read("mhf.his"), crlf({"1", "0:10:00", ""}));
}

TEST_F(MainWindowTest, ClearWhileRunningKeepsTheSessionGoing) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"2", "0:10:00", "0:30:00", "", ""}));
    MainWindow& f = start();
    startAt(10, 0, 0);
    QTest::mouseClick(f.clearDayButton, Qt::LeftButton);
    EXPECT_EQ(text(f.todayTotalButton), "0:00:00");
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    EXPECT_EQ(f.runningLamp->brushColor(), MainWindow::Lime);
    tickAt(10, 25, 0);
    stopAt(10, 25, 0, 300);
    EXPECT_EQ(line(f.dayHistory, 0), "1");
    EXPECT_EQ(line(f.dayHistory, 1), "0:25:00");
}

TEST_F(MainWindowTest, CloseRecordsARunningSessionAndSavesBothLists) {
    installDataFiles("15.12.2026");
    MainWindow& f = start();
    startAt(10, 0, 0);
    tickAt(10, 40, 0);
    f.settings.replaceLine(1, "0:50:00");
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.runningLamp->brushColor(), MainWindow::Red);
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:40:00\r\n");
    EXPECT_EQ(drive.read("mofft.opt"), settings("15.12.2026", "0:50:00"));
}

TEST_F(MainWindowTest, CloseWhileStoppedRewritesOnlyTheCount) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"07", "a", ""}));
    MainWindow& f = start();
    EXPECT_TRUE(f.close());
    EXPECT_EQ(drive.read("mhf.his"), crlf({"7", "a", ""}));
}

TEST_F(MainWindowTest, CloseThatCannotSaveKeepsTheWindowOpenAndRecordsOnce) {
    installDataFiles("15.12.2026");
    MainWindow& f = start();
    startAt(10, 0, 0);
    tickAt(10, 5, 0);
    std::filesystem::remove(drive.installed("mhf.his"));
    std::filesystem::create_directory(drive.installed("mhf.his"));
    EXPECT_FALSE(f.close());
    EXPECT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(f.sessionCount, 1);
    std::filesystem::remove(drive.installed("mhf.his"));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.sessionCount, 1);
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:05:00\r\n");
}

TEST_F(MainWindowTest, ClockDisplayShowsElapsedTimeAndCaption) {
    installDataFiles("15.12.2026");
    MainWindow& f = start();
    // Before the first Start the elapsed text is the time of day.
    tickAt(9, 15, 7, 400);
    EXPECT_EQ(elapsedText(), "9:15:07");
    EXPECT_EQ(f.clockText->text(), QStringLiteral("9:15:07"));
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral("ZUL VAROZ version_1.7.17.63                  * 9:15:07 * "));
    // A start before midnight read after it: the magnitude of the difference.
    startAt(23, 50, 0);
    tickAt(0, 0, 10);
    EXPECT_EQ(elapsedText(), "23:49:50");
}

TEST_F(MainWindowTest, StartCannotRestartARunningSession) {
    installDataFiles("15.12.2026");
    MainWindow& f = start();
    startAt(10, 0, 0);
    EXPECT_FALSE(f.startButton->isVisible());
    // Neither keyboard nor mouse can reach Start while Stop is shown.
    EXPECT_EQ(f.childAt(40, 60), f.stopButton);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.stopButton->setFocus();
    for (int i = 0; i < 8; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(focused, f.startButton);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(f.startTimeEdit->text(), QStringLiteral("10:00:00"));
}

TEST_F(MainWindowTest, HistoriesGrowInsteadOfDroppingEntries) {
    installDataFiles("15.12.2026");
    drive.write("mcfft.his", emptyHistory(1));
    drive.write("mhf.his", emptyHistory(1));
    start();
    for (int session = 0; session < 3; ++session) {
        startAt(10 + session, 0, 0);
        tickAt(10 + session, 10, 0);
        stopAt(10 + session, 10, 0, 500);
    }
    EXPECT_EQ(drive.read("mhf.his"), crlf({"3", "0:10:00", "0:20:00", "0:30:00"}));
    windows.reset();
    sound.reset();
    // A restart on the same day restores the right total.
    MainWindow& again = start();
    EXPECT_EQ(text(again.todayTotalButton), "0:30:00");
    // The all-time history takes an entry past its last line too.
    windows->historyWindow->allTimeHistory.setText(crlf({"1", "x"}));
    again.settings.replaceLine(3, "14.12.2026");
    startAt(15, 0, 0);
    EXPECT_EQ(drive.read("mhfai.his"), crlf({"2", "x", "14.12.2026  -  0:30:00"}));
}

TEST_F(MainWindowTest, StartUpThatStoppedEarlyNeverReplacesSavedData) {
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"x", "0:10:00"}));
    const std::string savedSettings = drive.read("mofft.opt");
    const std::string savedAllTime = drive.read("mhfai.his");
    MainWindow& f = start();
    errors.clear();
    // No day rollover from the built-in stored date.
    setTime(9, 30, 0);
    QTest::mouseClick(f.startButton, Qt::LeftButton);
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0],
              QStringLiteral("Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhfai.his\". "
                             "The settings could not be read at start-up, so the day is not "
                             "closed."));
    EXPECT_EQ(drive.read("mhfai.his"), savedAllTime);
    tickAt(9, 40, 0);
    // The close saves neither the day history whose count it could not read (its sessions
    // would overwrite the lines kept there) nor the built-in settings; it says so, and closes.
    errors.clear();
    EXPECT_TRUE(f.close());
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0],
              QStringLiteral("Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". "
                             "It could not be read at start-up and is kept as it was."));
    EXPECT_EQ(drive.read("mofft.opt"), savedSettings);
    EXPECT_EQ(drive.read("mhf.his"), crlf({"x", "0:10:00"}));
}

TEST_F(MainWindowTest, SecondaryWindowsAreCreatedHiddenAndShownByTheirControls) {
    installDataFiles("15.12.2026");
    MainWindow& f = start();
    EXPECT_FALSE(windows->settingsWindow->isVisible());
    EXPECT_FALSE(windows->historyWindow->isVisible());
    EXPECT_FALSE(windows->informationWindow->isVisible());
    QTest::mouseClick(f.settingsButton, Qt::LeftButton);
    EXPECT_TRUE(windows->settingsWindow->isVisible());
    QTest::mouseClick(f.historyLink, Qt::LeftButton);
    EXPECT_TRUE(windows->historyWindow->isVisible());
    QTest::mouseClick(f.informationButton, Qt::LeftButton);
    EXPECT_TRUE(windows->informationWindow->isVisible());
    windows->historyWindow->close();
    EXPECT_FALSE(windows->historyWindow->isVisible());
}

} // namespace
