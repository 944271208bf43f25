// The information window: "ReadMe.txt" in its box, or the built-in empty lines after one box.
#include "InformationWindow.h"
#include "Controls.h"
#include "LineList.h"
#include "LineListView.h"
#include "QtPrinters.h"
#include "RecordingErrorBox.h"
#include "TestSupport.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using testing_support::crlf;
using testing_support::RecordingErrorBox;
using testing_support::TempDriveC;

class InformationWindowTest : public testing::Test {
protected:
    TempDriveC drive;
    RecordingErrorBox box;
};

TEST_F(InformationWindowTest, ShowsReadMeUnderTheHeading) {
    // "ГЛАВНОЕ ОКНО" in Windows-1251.
    drive.write("ReadMe.txt",
                crlf({"VAROZ 1.7.17.63", "", "\xC3\xCB\xC0\xC2\xCD\xCE\xC5 \xCE\xCA\xCD\xCE", ""}));
    InformationWindow form;
    EXPECT_EQ(controlOf<LineListView>(form, "readMeView")->toPlainText(),
              QStringLiteral("VAROZ 1.7.17.63\n\nГЛАВНОЕ ОКНО\n"));
    EXPECT_TRUE(controlOf<LineListView>(form, "readMeView")->isReadOnly());
    EXPECT_EQ(controlOf<LineListView>(form, "readMeView")->geometry(), QRect(8, 40, 425, 305));
    EXPECT_EQ(controlOf<LineListView>(form, "readMeView")->palette().color(QPalette::Base),
              QColor(255, 251, 240));
    EXPECT_EQ(controlOf<LineListView>(form, "readMeView")->font().pixelSize(), 13);
    EXPECT_EQ(controlOf<QLabel>(form, "heading")->text(), QStringLiteral("VAROZ - Информация"));
    EXPECT_EQ(controlOf<QLabel>(form, "heading")->pos(), QPoint(8, 8));
    EXPECT_EQ(controlOf<QLabel>(form, "heading")->font().pixelSize(), 19);
    EXPECT_TRUE(controlOf<QLabel>(form, "heading")->font().bold());
    EXPECT_TRUE(box.messages().empty());
}

TEST_F(InformationWindowTest, MissingReadMeLeavesEmptyLinesAfterOneBox) {
    InformationWindow form;
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0], QStringLiteral("Cannot open file \"C:\\Program Files\\ZUL\\VAROZ\\"
                                                "ReadMe.txt\". No such file or directory."));
    EXPECT_EQ(form.readMe().lineCount(), 168);
    EXPECT_EQ(controlOf<LineListView>(form, "readMeView")->toPlainText(),
              QString(167, QLatin1Char('\n')));
}

} // namespace
