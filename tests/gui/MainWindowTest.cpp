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

class MainWindow : public TimerFixture {
protected:
    void click(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        // Ticks come from the test alone; the click must have switched them on.
        EXPECT_TRUE(form().Timer1->isEnabled());
        form().Timer1->setEnabled(false);
    }
    void startAt(int h, int m, int s, int ms = 0) {
        setTime(h, m, s, ms);
        click(form().Button1);
    }
    void stopAt(int h, int m, int s, int ms = 0) {
        setTime(h, m, s, ms);
        click(form().Button2);
    }
    std::string line(const LineList& list, int index) { return list.LineAt(index); }
};

TEST_F(MainWindow, StartsWithTheLayoutAndTodaysDate) {
    installDataFiles("14.12.2026");
    TForm1& f = start();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("TIMER___v1.7.15.45"));
    EXPECT_EQ(f.size(), QSize(344, 123));
    EXPECT_TRUE(f.windowFlags() & Qt::Tool);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(f.StatusBar1->panelText(3), QStringLiteral("15.12.2026"));
    EXPECT_EQ(f.StatusBar1->panelText(1), QStringLiteral("t"));
    EXPECT_EQ(f.StatusBar1->panelRect(1), QRect(40, 0, 130, 19));
    EXPECT_EQ(f.StatusBar1->panelRect(3), QRect(210, 0, 134, 19));
    EXPECT_EQ(f.Button1->geometry(), QRect(24, 48, 113, 41));
    EXPECT_EQ(f.Button2->geometry(), f.Button1->geometry());
    EXPECT_TRUE(f.Button1->isVisible());
    EXPECT_FALSE(f.Button2->isVisible());
    EXPECT_FALSE(f.Edit1->isVisible());
    EXPECT_FALSE(f.RealTime->isVisible());
    EXPECT_EQ(f.l->brushColor(), TForm1::Red);
    EXPECT_EQ(f.Image1->pixmap().size(), QSize(54, 37));
    EXPECT_EQ(f.Button1->font().pixelSize(), 16);
    EXPECT_EQ(f.B->font().pixelSize(), 11);
    // Stored date not today: the total starts at zero.
    EXPECT_EQ(text(f.B), "0:00:00");
    EXPECT_TRUE(errors.messages().empty());
    // The keyboard order of the visible controls.
    std::vector<QWidget*> order;
    QWidget* w = f.Button1;
    for (int i = 0; i < 6; ++i) {
        do
            w = w->nextInFocusChain();
        while (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus));
        order.push_back(w);
    }
    EXPECT_EQ(order,
              (std::vector<QWidget*>{f.B, f.CB1Box, f.Button3, f.Button4, f.Button5, f.Button6}));
}

TEST_F(MainWindow, RestartOnTheSameDayRestoresTodaysTotal) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"2", "0:12:04", "1:12:04", "", ""}));
    TForm1& f = start();
    EXPECT_EQ(text(f.B), "1:12:04");
    EXPECT_EQ(f.SessionCount, 2);
    // The next Stop goes on after the last recorded session.
    startAt(10, 0, 0);
    tickAt(10, 0, 30, 200);
    stopAt(10, 0, 30, 900);
    EXPECT_EQ(text(f.B), "1:12:34");
    EXPECT_EQ(drive.read("mhf.his"), crlf({"3", "0:12:04", "1:12:04", "1:12:34", ""}));
}

TEST_F(MainWindow, MissingDayHistoryShowsOneBoxAndKeepsBuiltInSettings) {
    installDataFiles("15.12.2026");
    std::filesystem::remove(drive.installed("mhf.his"));
    setTime(9, 15, 0);
    TForm1& f = start();
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], DayHistoryMissing);
    EXPECT_EQ(errors.titles()[0], QStringLiteral("VAROZ"));
    EXPECT_EQ(f.StatusBar1->panelText(3), QStringLiteral("15.12.2026"));
    EXPECT_EQ(text(f.B), "0:00:00");
    EXPECT_EQ(f.opt.LineAt(1), "0:00:10");
    EXPECT_EQ(f.GM.startCount(), 0); // no greeting
    EXPECT_TRUE(f.isVisible());
}

TEST_F(MainWindow, CountThatIsNotAnIntegerStopsTheLoading) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"x", "0:12:04"}));
    TForm1& f = start();
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], QStringLiteral("'x' is not a valid integer value."));
    EXPECT_EQ(f.SessionCount, 0);
    EXPECT_EQ(f.opt.LineAt(3), "29.06.2007");
    EXPECT_EQ(text(f.B), "0:00:00");
}

TEST_F(MainWindow, TwoSessionsAddUpAndAreRecorded) {
    installDataFiles("15.12.2026");
    TForm1& f = start();
    startAt(10, 0, 0, 900);
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("10:00:00"));
    EXPECT_EQ(f.l->brushColor(), TForm1::Lime);
    tickAt(10, 12, 4, 100);
    EXPECT_EQ(elapsedText(), "0:12:04");
    // Stop adds what the last tick showed, not a fresh reading.
    stopAt(10, 12, 4, 900);
    EXPECT_EQ(text(f.B), "0:12:04");
    EXPECT_EQ(f.l->brushColor(), TForm1::Red);
    EXPECT_TRUE(f.Button1->isVisible());
    tickAt(10, 12, 6, 0);
    EXPECT_EQ(elapsedText(), "0:00:02"); // the break
    startAt(11, 0, 0);
    tickAt(12, 0, 0, 10);
    stopAt(12, 0, 0, 500);
    EXPECT_EQ(text(f.B), "1:12:04");
    EXPECT_EQ(f.SessionCount, 2);
    EXPECT_EQ(line(f.CB1, 0), "2");
    EXPECT_EQ(line(f.CB1, 1), "0:12:04");
    EXPECT_EQ(line(f.CB1, 2), "1:12:04");
    EXPECT_EQ(drive.read("mhf.his").substr(0, 21), "2\r\n0:12:04\r\n1:12:04\r\n");
    EXPECT_TRUE(f.CB1Box->toPlainText().startsWith(QStringLiteral("2\n0:12:04\n1:12:04")));
}

TEST_F(MainWindow, FirstStartOfANewDayClosesTheStoredDay) {
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"3", "0:10:00", "0:20:00", "0:45:00", "", ""}));
    drive.write("mhfai.his", crlf({"5", "a", "b", "c", "d", "e", "", ""}));
    TForm1& f = start();
    startAt(9, 30, 0);
    LineList& CBH = windows->Form4->CBH;
    EXPECT_EQ(CBH.LineAt(6), "14.12.2026  -  0:45:00");
    EXPECT_EQ(CBH.LineAt(0), "6");
    EXPECT_EQ(f.opt.LineAt(3), "15.12.2026");
    EXPECT_EQ(text(f.B), "0:00:00");
    EXPECT_EQ(f.SessionCount, 0);
    EXPECT_EQ(f.CB1.text(), emptyHistory());
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    EXPECT_EQ(drive.read("mhfai.his"),
              crlf({"6", "a", "b", "c", "d", "e", "14.12.2026  -  0:45:00", ""}));
    EXPECT_EQ(f.l->brushColor(), TForm1::Lime);
    // The same day: no second rollover.
    tickAt(9, 31, 0);
    stopAt(9, 31, 0, 200);
    startAt(9, 32, 0);
    EXPECT_EQ(CBH.LineAt(0), "6");
}

TEST_F(MainWindow, RolloverSavesTheDayHistoryBeforeTheAllTimeHistory) {
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"1", "0:10:00", ""}));
    start();
    // The all-time file cannot be replaced: the day history has been saved already.
    std::filesystem::remove(drive.installed("mhfai.his"));
    std::filesystem::create_directory(drive.installed("mhfai.his"));
    setTime(9, 30, 0);
    QTest::mouseClick(form().Button1, Qt::LeftButton);
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_TRUE(errors.messages()[0].startsWith(
        QStringLiteral("Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhfai.his\".")));
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
}

TEST_F(MainWindow, RolloverWithAnUnreadableAllTimeCountChangesNothing) {
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"1", "0:10:00", ""}));
    drive.write("mhfai.his", crlf({"five", ""}));
    TForm1& f = start();
    setTime(9, 30, 0);
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], QStringLiteral("'five' is not a valid integer value."));
    EXPECT_EQ(f.l->brushColor(), TForm1::Lime);
    EXPECT_TRUE(f.Button2->isVisible());
    EXPECT_EQ(f.opt.LineAt(3), "14.12.2026");
    EXPECT_EQ(drive.read("mhf.his"), crlf({"1", "0:10:00", ""}));
}

TEST_F(MainWindow, ClearWhileRunningKeepsTheSessionGoing) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"2", "0:10:00", "0:30:00", "", ""}));
    TForm1& f = start();
    startAt(10, 0, 0);
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    EXPECT_EQ(text(f.B), "0:00:00");
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    EXPECT_EQ(f.l->brushColor(), TForm1::Lime);
    tickAt(10, 25, 0);
    stopAt(10, 25, 0, 300);
    EXPECT_EQ(line(f.CB1, 0), "1");
    EXPECT_EQ(line(f.CB1, 1), "0:25:00");
}

TEST_F(MainWindow, CloseRecordsARunningSessionAndSavesBothLists) {
    installDataFiles("15.12.2026");
    TForm1& f = start();
    startAt(10, 0, 0);
    tickAt(10, 40, 0);
    f.opt.ReplaceLine(1, "0:50:00");
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.l->brushColor(), TForm1::Red);
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:40:00\r\n");
    EXPECT_EQ(drive.read("mofft.opt"), settings("15.12.2026", "0:50:00"));
}

TEST_F(MainWindow, CloseWhileStoppedRewritesOnlyTheCount) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", crlf({"07", "a", ""}));
    TForm1& f = start();
    EXPECT_TRUE(f.close());
    EXPECT_EQ(drive.read("mhf.his"), crlf({"7", "a", ""}));
}

TEST_F(MainWindow, CloseThatCannotSaveKeepsTheWindowOpenAndRecordsOnce) {
    installDataFiles("15.12.2026");
    TForm1& f = start();
    startAt(10, 0, 0);
    tickAt(10, 5, 0);
    std::filesystem::remove(drive.installed("mhf.his"));
    std::filesystem::create_directory(drive.installed("mhf.his"));
    EXPECT_FALSE(f.close());
    EXPECT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(f.SessionCount, 1);
    std::filesystem::remove(drive.installed("mhf.his"));
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.SessionCount, 1);
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:05:00\r\n");
}

TEST_F(MainWindow, ClockDisplayShowsElapsedTimeAndCaption) {
    installDataFiles("15.12.2026");
    TForm1& f = start();
    // Before the first Start the elapsed text is the time of day.
    tickAt(9, 15, 7, 400);
    EXPECT_EQ(elapsedText(), "9:15:07");
    EXPECT_EQ(f.RealTime->text(), QStringLiteral("9:15:07"));
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral("ZUL VAROZ version_1.7.17.63                  * 9:15:07 * "));
    // A start before midnight read after it: the magnitude of the difference.
    startAt(23, 50, 0);
    tickAt(0, 0, 10);
    EXPECT_EQ(elapsedText(), "23:49:50");
}

TEST_F(MainWindow, StartCannotRestartARunningSession) {
    installDataFiles("15.12.2026");
    TForm1& f = start();
    startAt(10, 0, 0);
    EXPECT_FALSE(f.Button1->isVisible());
    // Neither keyboard nor mouse can reach Start while Stop is shown.
    EXPECT_EQ(f.childAt(40, 60), f.Button2);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.Button2->setFocus();
    for (int i = 0; i < 8; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(focused, f.Button1);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("10:00:00"));
}

TEST_F(MainWindow, HistoriesGrowInsteadOfDroppingEntries) {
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
    TForm1& again = start();
    EXPECT_EQ(text(again.B), "0:30:00");
    // The all-time history takes an entry past its last line too.
    windows->Form4->CBH.setText(crlf({"1", "x"}));
    again.opt.ReplaceLine(3, "14.12.2026");
    startAt(15, 0, 0);
    EXPECT_EQ(drive.read("mhfai.his"), crlf({"2", "x", "14.12.2026  -  0:30:00"}));
}

TEST_F(MainWindow, StartUpThatStoppedEarlyNeverReplacesSavedData) {
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"x", "0:10:00"}));
    const std::string savedSettings = drive.read("mofft.opt");
    const std::string savedAllTime = drive.read("mhfai.his");
    TForm1& f = start();
    errors.clear();
    // No day rollover from the built-in stored date.
    setTime(9, 30, 0);
    QTest::mouseClick(f.Button1, Qt::LeftButton);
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

TEST_F(MainWindow, SecondaryWindowsAreCreatedHiddenAndShownByTheirControls) {
    installDataFiles("15.12.2026");
    TForm1& f = start();
    EXPECT_FALSE(windows->Form3->isVisible());
    EXPECT_FALSE(windows->Form4->isVisible());
    EXPECT_FALSE(windows->Form5->isVisible());
    QTest::mouseClick(f.Button4, Qt::LeftButton);
    EXPECT_TRUE(windows->Form3->isVisible());
    QTest::mouseClick(f.Label1, Qt::LeftButton);
    EXPECT_TRUE(windows->Form4->isVisible());
    QTest::mouseClick(f.Button5, Qt::LeftButton);
    EXPECT_TRUE(windows->Form5->isVisible());
    windows->Form4->close();
    EXPECT_FALSE(windows->Form4->isVisible());
}

} // namespace
