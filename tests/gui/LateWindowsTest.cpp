// SPDX-License-Identifier: GPL-3.0-or-later
// The secondary windows are built when first opened, not at start-up. A window built late shows
// what one built at start-up would, however the day went in between: the settings as they were
// loaded, the all-time history as it is now, the information text as it was read.
#include "gui/QtPrinters.h"
#include "gui/TimerFixture.h"
#include "platform/AccessPassword.h"
#include "platform/Cp1251.h"
#include "support/Controls.h"
#include "timer/ui/LineListView.h"
#include "timer/ui/SecondaryWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace timer;

namespace {

using testing_support::crlf;
using testing_support::settingsFile;

// The secondary windows among the program's top-level widgets, built or not.
int secondaryWindowCount() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<SecondaryWindow*>(widget))
            ++count;
    return count;
}

class SecondaryWindowsTest : public TimerFixture {};

TEST_F(SecondaryWindowsTest, StartUpBuildsNoneAndEachControlBuildsOnlyItsOwn) {
    installDataFiles();
    start();
    EXPECT_EQ(secondaryWindowCount(), 0);
    QTest::mouseClick(button("settingsButton"), Qt::LeftButton);
    EXPECT_EQ(secondaryWindowCount(), 1);
    EXPECT_TRUE(app->settingsWindow().isVisible());
    QTest::mouseClick(control("historyLink"), Qt::LeftButton);
    QTest::mouseClick(button("informationButton"), Qt::LeftButton);
    EXPECT_EQ(secondaryWindowCount(), 3);
    // Opening a window again shows the same one, not a new one.
    app->historyWindow().close();
    QTest::mouseClick(control("historyLink"), Qt::LeftButton);
    EXPECT_EQ(secondaryWindowCount(), 3);
    EXPECT_TRUE(app->historyWindow().isVisible());
    EXPECT_TRUE(errors.messages().empty());
}

enum class Built { AtStartUp, WhenFirstOpened };

std::string PrintToString(Built built) {
    return built == Built::AtStartUp ? "AtStartUp" : "WhenFirstOpened";
}

// Each test starts the timer, builds the window at once (as start-up once did) or not, changes
// what the window shows behind its back, then opens it by its control.
class LateWindowsTest : public TimerFixture, public testing::WithParamInterface<Built> {
protected:
    template <typename Window> void buildAtStartUpIfAsked(Window& (TimerApp::*window)()) {
        if (GetParam() == Built::AtStartUp)
            (app.get()->*window)();
    }
    QString box(const char* name) {
        return controlOf<QLineEdit>(app->settingsWindow(), name)->text();
    }
};

// The first Start of a new day closes the stored day and writes today's date into the settings;
// the work day then takes new settings behind the access password. The window still shows the
// five values loaded at start-up, as a window that copied them then does.
TEST_P(LateWindowsTest, SettingsWindowShowsTheSettingsLoadedAtStartUp) {
    installDataFiles("14.12.2026");
    drive.write("mofft.opt", settingsFile("14.12.2026", "1:30:00", "0:10:00", "7:30:00", "12:30:00",
                                          "\xD3\xE6\xE8\xED")); // "Ужин"
    drive.write("access.hash", platform::hashAccessPassword("123456") + "\n");
    start();
    buildAtStartUpIfAsked(&TimerApp::settingsWindow);
    clickAt("startButton", 9, 30, 0);
    ASSERT_EQ(day().settings().lineAt(3), "15.12.2026");
    ASSERT_TRUE(day().applySettings(QStringLiteral("123456"),
                                    {"2:00:00", "0:20:00", "8:00:00", "13:00:00", "19:00:00"}));
    ASSERT_EQ(day().settings().lineAt(1), "2:00:00");

    QTest::mouseClick(button("settingsButton"), Qt::LeftButton);
    ASSERT_TRUE(app->settingsWindow().isVisible());
    EXPECT_EQ(box("passwordEdit"), QString());
    EXPECT_EQ(box("workPeriodEdit"), QStringLiteral("1:30:00"));
    EXPECT_EQ(box("breakEdit"), QStringLiteral("0:10:00"));
    EXPECT_EQ(box("breakfastEdit"), QStringLiteral("7:30:00"));
    EXPECT_EQ(box("lunchEdit"), QStringLiteral("12:30:00"));
    EXPECT_EQ(box("dinnerEdit"), QStringLiteral("Ужин"));
    EXPECT_TRUE(errors.messages().empty());
}

// Settings that could not be read leave the built-in ones after one box at start-up, not a
// second box when the window is built.
TEST_P(LateWindowsTest, SettingsWindowOfUnreadableSettingsShowsTheBuiltInOnes) {
    installDataFiles();
    std::filesystem::remove(drive.installed("mofft.opt"));
    start();
    ASSERT_EQ(errors.messages().size(), 1u);
    buildAtStartUpIfAsked(&TimerApp::settingsWindow);
    QTest::mouseClick(button("settingsButton"), Qt::LeftButton);
    EXPECT_EQ(box("workPeriodEdit"), platform::fromCp1251(day().settings().lineAt(1)));
    EXPECT_EQ(box("breakEdit"), platform::fromCp1251(day().settings().lineAt(2)));
    EXPECT_EQ(errors.messages().size(), 1u);
}

// The day's closing adds an entry to the all-time history after start-up; the window shows the
// list in memory.
TEST_P(LateWindowsTest, HistoryWindowShowsTheDayClosedAfterStartUp) {
    installDataFiles("14.12.2026");
    drive.write("mhf.his", crlf({"2", "0:45:00", "1:20:00", ""}));
    drive.write("mhfai.his", crlf({"1", "13.12.2026  3:00:00", "", ""}));
    start();
    buildAtStartUpIfAsked(&TimerApp::historyWindow);
    clickAt("startButton", 9, 30, 0);

    QTest::mouseClick(control("historyLink"), Qt::LeftButton);
    ASSERT_TRUE(app->historyWindow().isVisible());
    EXPECT_TRUE(
        controlOf<LineListView>(app->historyWindow(), "allTimeHistoryView")
            ->toPlainText()
            .startsWith(QStringLiteral("2\n13.12.2026  3:00:00\n14.12.2026  -  1:20:00\n")));
}

// The information text is read once at start-up: a file changed afterwards is not what shows.
TEST_P(LateWindowsTest, InformationWindowShowsTheTextReadAtStartUp) {
    installDataFiles();
    drive.write("ReadMe.txt", crlf({"VAROZ 1.7", "read at start-up", ""}));
    start();
    buildAtStartUpIfAsked(&TimerApp::informationWindow);
    drive.write("ReadMe.txt", crlf({"written later", ""}));

    QTest::mouseClick(button("informationButton"), Qt::LeftButton);
    ASSERT_TRUE(app->informationWindow().isVisible());
    EXPECT_EQ(controlOf<LineListView>(app->informationWindow(), "readMeView")->toPlainText(),
              QStringLiteral("VAROZ 1.7\nread at start-up\n"));
}

INSTANTIATE_TEST_SUITE_P(, LateWindowsTest,
                         testing::Values(Built::AtStartUp, Built::WhenFirstOpened),
                         [](const auto& info) { return PrintToString(info.param); });

} // namespace
