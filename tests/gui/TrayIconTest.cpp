// The tray icon of a whole timer on an X display, with the test's own session bus and a tray of
// its own (StatusNotifierWatcher): the item registers, its icon takes the lamp's colour and its
// tooltip today's total and the session's elapsed time, following Start and Stop; the menu's
// entries, clicked through the bus as a tray host clicks them, start and stop the session.
#include "TrayIcon.h"
#include "StatusNotifierWatcher.h"
#include "TimerFixture.h"

#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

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
    EXPECT_EQ(watcher.toolTip(), QStringLiteral("Сегодня: 0\nСеанс: 0:30:00|"));
    EXPECT_LT(watcher.menuEntry(QStringLiteral("Старт")), 0);

    click(QStringLiteral("Стоп"));
    EXPECT_FALSE(day().running());
    EXPECT_EQ(day().sessionCount(), 1);
    EXPECT_EQ(watcher.iconColour(), Red);
    EXPECT_EQ(watcher.toolTip(), QStringLiteral("Сегодня: 0:30:00|"));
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

} // namespace
