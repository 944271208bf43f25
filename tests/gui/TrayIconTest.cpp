// SPDX-License-Identifier: GPL-3.0-or-later
// The tray icon of a whole timer on an X display, with the test's own session bus and a tray of
// its own (StatusNotifierWatcher): the item registers, its icon takes the lamp's colour and its
// tooltip today's total and the session's elapsed time to the minute, following Start and Stop;
// the menu's entries, clicked through the bus as a tray host clicks them, start and stop the
// session; and the tray is sent one change a minute while a session runs, none while stopped. A
// tray that starts after the timer (the panel at login) gets the icon, and so does a tray started
// anew; these run in a program of their own, where no icon was made before the tray came, as Qt
// decides at its first icon where icons go.
#include "timer/ui/TrayIcon.h"
#include "gui/StatusNotifierWatcher.h"
#include "gui/TimerFixture.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <optional>

using namespace timer;

namespace {

class TrayIconTest : public TimerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(watcher.owned()) << "the test's session bus is not there";
        installDataFiles();
        start();
        tickAt(9, 15, 1);
        ASSERT_TRUE(watcher.waitForItem());
    }
    // One tick a second from the time of the last tick on, up to h:m:s.
    void tickThrough(int h, int m, int s) {
        const auto secondOf = [](int hour, int minute, int second) {
            return (hour * 60 + minute) * 60 + second;
        };
        const platform::LocalDateTime now = clock.now();
        for (int second = secondOf(now.hour, now.minute, now.second) + 1;
             second <= secondOf(h, m, s); ++second)
            tickAt(second / 3600, second / 60 % 60, second % 60);
    }
    void click(const QString& label) {
        const int id = watcher.menuEntry(label);
        ASSERT_GE(id, 0) << label.toStdString();
        watcher.clickMenuEntry(id);
        QCoreApplication::processEvents();
    }

    StatusNotifierWatcher watcher;
};

TEST_F(TrayIconTest, FollowsStartAndStopClickedInItsMenu) {
    EXPECT_EQ(watcher.itemProperty(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    EXPECT_EQ(watcher.iconColour(), Red);
    EXPECT_EQ(watcher.toolTip(), QStringLiteral("Сегодня: 0|"));
    EXPECT_LT(watcher.menuEntry(QStringLiteral("Стоп")), 0);

    click(QStringLiteral("Старт"));
    EXPECT_TRUE(day().running());
    EXPECT_EQ(lampColour(), Lime);
    EXPECT_EQ(watcher.iconColour(), Lime);
    tickAt(9, 45, 1);
    EXPECT_EQ(watcher.toolTip(), QStringLiteral("Сегодня: 0\nСеанс: 0:30|"));
    EXPECT_LT(watcher.menuEntry(QStringLiteral("Старт")), 0);

    click(QStringLiteral("Стоп"));
    EXPECT_FALSE(day().running());
    EXPECT_EQ(day().sessionCount(), 1);
    EXPECT_EQ(watcher.iconColour(), Red);
    EXPECT_EQ(watcher.toolTip(), QStringLiteral("Сегодня: 0:30:00|"));
    EXPECT_TRUE(errors.messages().empty());
}

// Each change the tray is told of has the desktop's panel ask for it and redraw: a running
// session changes the tooltip once a minute, a stopped timer nothing, and no tick re-sends an
// icon or a menu that has not changed.
TEST_F(TrayIconTest, TellsTheTrayOfOneChangeAMinuteWhileRunningAndNoneWhileStopped) {
    const auto told = [this] {
        int count = 0;
        for (const char* name :
             {"NewTitle", "NewIcon", "NewAttentionIcon", "NewOverlayIcon", "NewToolTip",
              "NewStatus", "LayoutUpdated", "ItemsPropertiesUpdated"})
            count += watcher.itemSignals(QString::fromLatin1(name));
        return count;
    };
    const int atStart = told();
    tickThrough(9, 17, 0); // two minutes stopped
    EXPECT_EQ(told(), atStart);

    click(QStringLiteral("Старт"));
    const int started = told();
    const int tooltipsStarted = watcher.itemSignals(QStringLiteral("NewToolTip"));
    tickThrough(9, 22, 0); // five minutes running: 0:01 to 0:05
    EXPECT_EQ(watcher.itemSignals(QStringLiteral("NewToolTip")), tooltipsStarted + 5);
    EXPECT_EQ(told(), started + 5);
    EXPECT_EQ(watcher.toolTip(), QStringLiteral("Сегодня: 0\nСеанс: 0:05|"));

    click(QStringLiteral("Стоп"));
    const int stopped = told();
    tickThrough(9, 24, 0);
    EXPECT_EQ(told(), stopped);
    EXPECT_TRUE(errors.messages().empty());
}

// "Показать таймер" brings back a minimised main window; "Закрыть таймер" closes it as its close
// box does, which saves the day.
TEST_F(TrayIconTest, ShowsAndClosesTheMainWindow) {
    mainWindow().showMinimized();
    QCoreApplication::processEvents();
    click(QStringLiteral("Показать таймер"));
    EXPECT_FALSE(mainWindow().windowState() & Qt::WindowMinimized);
    click(QStringLiteral("Старт"));
    tickAt(10, 15, 1);
    click(QStringLiteral("Закрыть таймер"));
    EXPECT_TRUE(app->ending());
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n1:00:00\r\n");
}

// The timer runs first, its desktop additions built and their look at the bus answered, and
// the tray comes after it, or goes and comes again.
class LateTray : public TimerFixture {
protected:
    void SetUp() override { installDataFiles(); }
    void startWatcher(bool withHost = true) {
        watcher.emplace(withHost);
        ASSERT_TRUE(watcher->owned()) << "the test's session bus is not there";
    }
    void click(const QString& label) {
        const int id = watcher->menuEntry(label);
        ASSERT_GE(id, 0) << label.toStdString();
        watcher->clickMenuEntry(id);
        QCoreApplication::processEvents();
    }

    std::optional<StatusNotifierWatcher> watcher;
};

TEST_F(LateTray, IconComesWithATrayStartedAfterTheTimer) {
    start();
    tickAt(9, 15, 1);
    // The timer has asked the bus for a tray and heard there is none.
    QTest::qWait(300);
    ASSERT_EQ(app->trayIcon(), nullptr);

    startWatcher();
    ASSERT_TRUE(watcher->waitForItem());
    EXPECT_EQ(watcher->iconColour(), Red);
    EXPECT_EQ(watcher->toolTip(), QStringLiteral("Сегодня: 0|"));
    click(QStringLiteral("Старт"));
    EXPECT_TRUE(day().running());
    EXPECT_EQ(watcher->iconColour(), Lime);
    EXPECT_TRUE(errors.messages().empty());
}

// A panel may start its watcher before its tray's host: Qt would put no icon there yet.
TEST_F(LateTray, IconComesWhenTheWatchersHostRegisters) {
    startWatcher(false);
    start();
    tickAt(9, 15, 1);
    QTest::qWait(300);
    ASSERT_EQ(app->trayIcon(), nullptr);

    watcher->registerHost();
    ASSERT_TRUE(watcher->waitForItem());
    EXPECT_EQ(watcher->iconColour(), Red);
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(LateTray, IconComesAgainWhenTheTrayStartsAnew) {
    startWatcher();
    start();
    tickAt(9, 15, 1);
    ASSERT_TRUE(watcher->waitForItem());
    click(QStringLiteral("Старт"));
    tickAt(9, 45, 1);

    watcher.reset();
    QTest::qWait(100);
    startWatcher();
    ASSERT_TRUE(watcher->waitForItem());
    EXPECT_EQ(watcher->iconColour(), Lime);
    EXPECT_EQ(watcher->toolTip(), QStringLiteral("Сегодня: 0\nСеанс: 0:30|"));
    click(QStringLiteral("Стоп"));
    EXPECT_FALSE(day().running());
    EXPECT_EQ(watcher->iconColour(), Red);
    EXPECT_TRUE(errors.messages().empty());
}

} // namespace
