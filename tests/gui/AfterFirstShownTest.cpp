// SPDX-License-Identifier: GPL-3.0-or-later
// Work held back until a window is on the screen: it runs once, after the window's first
// picture, and after a patience for a window that does not reach the screen.
#include "timer/ui/AfterFirstShown.h"
#include "gui/TimerFixture.h"

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A window that counts its pictures.
class PaintedWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AfterFirstShown, RunsOnceAfterTheWindowsFirstPicture) {
    PaintedWindow window;
    window.resize(100, 50);
    window.show();
    int runs = 0;
    int paintsAtRun = -1;
    timer::AfterFirstShown after(window, 10s, [&] {
        ++runs;
        paintsAtRun = window.paints;
    });
    EXPECT_EQ(runs, 0); // not from inside show()
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
    EXPECT_GE(paintsAtRun, 1);
    // Shown again: nothing more.
    window.hide();
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstShown, RunsAfterItsPatienceWhenTheWindowStaysOffTheScreen) {
    QWidget window;
    (void)window.winId(); // a window of the platform, never shown
    ASSERT_NE(window.windowHandle(), nullptr);
    int runs = 0;
    timer::AfterFirstShown after(window, 100ms, [&] { ++runs; });
    QTest::qWait(30);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 2000));
}

TEST(AfterFirstShown, RunsNothingOnceDestroyed) {
    QWidget window;
    window.show();
    int runs = 0;
    auto after = std::make_unique<timer::AfterFirstShown>(window, 50ms, [&] { ++runs; });
    after.reset();
    QTest::qWait(150);
    EXPECT_EQ(runs, 0);
}

// The timer's own: its notifications, tray and sleep watch come once the main window is on the
// screen, not before its map.
class DesktopAdditions : public TimerFixture {};

TEST_F(DesktopAdditions, WaitForTheMainWindowOnTheScreen) {
    installDataFiles("15.12.2026");
    ASSERT_EQ(app->start(), timer::TimerApp::Startup::Running);
    EXPECT_FALSE(app->desktopAdditionsBuilt());
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->desktopAdditionsBuilt(); }));
    EXPECT_TRUE(mainWindow().windowHandle()->isExposed());
}

} // namespace
