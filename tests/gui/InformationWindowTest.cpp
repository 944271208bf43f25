// SPDX-License-Identifier: GPL-3.0-or-later
// The information window: "ReadMe.txt", read at start-up, in its box, or the built-in empty
// lines after one box.
#include "timer/ui/InformationWindow.h"
#include "gui/QtPrinters.h"
#include "gui/TimerFixture.h"
#include "support/Controls.h"
#include "timer/core/LineList.h"
#include "timer/ui/LineListView.h"

#include <QLabel>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace timer;

namespace {

using testing_support::crlf;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class InformationWindowTest : public TimerFixture {};

TEST_F(InformationWindowTest, ShowsReadMeUnderTheHeading) {
    installDataFiles();
    // "ГЛАВНОЕ ОКНО" in Windows-1251.
    const std::string readMe =
        crlf({"VAROZ 1.7.17.63", "", "\xC3\xCB\xC0\xC2\xCD\xCE\xC5 \xCE\xCA\xCD\xCE", ""});
    // Has to come before start(), which reads the text once. The text has four lines, the second
    // and the last empty, so the box shows three breaks.
    drive.write("ReadMe.txt", readMe);
    start();
    InformationWindow& window = app->informationWindow();
    EXPECT_EQ(controlOf<LineListView>(window, "readMeView")->toPlainText(),
              QStringLiteral("VAROZ 1.7.17.63\n\nГЛАВНОЕ ОКНО\n"));
    // Typing into the box changes neither what it shows nor the text read.
    auto* view = controlOf<LineListView>(window, "readMeView");
    QTest::keyClicks(view, QStringLiteral("typed"));
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("VAROZ 1.7.17.63\n\nГЛАВНОЕ ОКНО\n"));
    // The list keeps the bytes as read, Windows-1251 with CR LF; only what the box gives out is
    // decoded and broken by '\n'.
    EXPECT_EQ(app->readMe().text(), readMe);
    EXPECT_EQ(controlOf<LineListView>(window, "readMeView")->geometry(), QRect(8, 40, 425, 305));
    EXPECT_EQ(controlOf<LineListView>(window, "readMeView")->palette().color(QPalette::Base),
              QColor(255, 251, 240));
    EXPECT_EQ(controlOf<LineListView>(window, "readMeView")->font().pixelSize(), 13);
    EXPECT_EQ(controlOf<QLabel>(window, "heading")->text(), QStringLiteral("VAROZ - Информация"));
    EXPECT_EQ(controlOf<QLabel>(window, "heading")->pos(), QPoint(8, 8));
    EXPECT_EQ(controlOf<QLabel>(window, "heading")->font().pixelSize(), 19);
    EXPECT_TRUE(controlOf<QLabel>(window, "heading")->font().bold());
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(InformationWindowTest, MissingReadMeLeavesEmptyLinesAfterOneBox) {
    installDataFiles();
    // After installDataFiles(), so that no copy from there remains, and before start(), whose
    // failed read is what the test is about.
    std::filesystem::remove(drive.installed("ReadMe.txt"));
    start();
    InformationWindow& window = app->informationWindow();
    // Counted after the window is built as well, so building it must not report the missing file a
    // second time. ASSERT guards the access to messages()[0].
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0],
              QStringLiteral("Cannot open file \"C:\\Program Files\\ZUL\\VAROZ\\"
                             "ReadMe.txt\". No such file or directory."));
    // The built-in text is 168 empty lines. Breaks stand only between lines, so the box shows 167
    // of them.
    EXPECT_EQ(app->readMe().lineCount(), 168);
    EXPECT_EQ(controlOf<LineListView>(window, "readMeView")->toPlainText(),
              QString(167, QLatin1Char('\n')));
}

} // namespace
