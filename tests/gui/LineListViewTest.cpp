// SPDX-License-Identifier: GPL-3.0-or-later
// The box that shows a line list, as a real widget: scrolling by line through a list of the
// files' largest size, wrapping, following a change of the list (the user's place kept, the line
// just written shown), and selecting and copying lines.
#include "timer/ui/LineListView.h"
#include "gui/LineBoxes.h"
#include "gui/QtPrinters.h"
#include "platform/Fonts.h"
#include "platform/LayoutColours.h"
#include "support/TestSupport.h"
#include "timer/core/LineList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace timer;

namespace {

using line_boxes::numberedLines;
using line_boxes::showAt;
using testing_support::crlf;

// The top and bottom margin around the lines, as a plain text box has.
constexpr int Margins = 2 * 4;

// How many empty or one-row lines fit in the viewport: each is one row of the font.
int linesThatFit(const LineListView& view) {
    const qreal row = std::ceil(QFontMetricsF(view.font()).lineSpacing());
    return static_cast<int>((view.viewport()->height() - Margins) / row);
}

// The middle of the rows where a line is drawn, found through lineAt; a missing line fails.
QPoint pointOf(const LineListView& view, int line) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < view.viewport()->height(); ++y) {
        if (view.lineAt(QPoint(10, y)) == line) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        ADD_FAILURE() << "line " << line << " is not drawn";
    return QPoint(10, (top + bottom) / 2);
}

// The lines drawn, from lineAt at every pixel row.
std::vector<int> drawnLines(const LineListView& view) {
    std::vector<int> lines;
    for (int y = 0; y < view.viewport()->height(); ++y) {
        const int line = view.lineAt(QPoint(10, y));
        if (line >= 0 && (lines.empty() || lines.back() != line))
            lines.push_back(line);
    }
    return lines;
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

// Presses the left button at one point of the viewport, drags to another and lets go.
void drag(LineListView& view, QPoint from, QPoint to) {
    sendMouse(view.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(view.viewport(), QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(view.viewport(), QEvent::MouseButtonRelease, to, Qt::NoButton);
}

QString clipboardAfterCopy(LineListView& view) {
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

TEST(LineListView, ListOfTheFilesLargestSizeScrollsToItsLastLine) {
    // "0" and 2,097,151 empty lines, one byte under the files' limit.
    LineList list(LineList::emptyLines(2097151, "0"));
    ASSERT_EQ(list.lineCount(), 2097152);
    LineListView view(list);
    showAt(view, QSize(200, 300));
    const int fit = linesThatFit(view);
    ASSERT_GT(fit, 5);

    EXPECT_EQ(view.firstVisibleLine(), 0);
    EXPECT_EQ(view.lineAt(pointOf(view, 0)), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), list.lineCount() - fit);

    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.firstVisibleLine(), list.lineCount() - fit);
    const std::vector<int> drawn = drawnLines(view);
    ASSERT_EQ(static_cast<int>(drawn.size()), fit);
    EXPECT_EQ(drawn.front(), list.lineCount() - fit);
    EXPECT_EQ(drawn.back(), list.lineCount() - 1);
    EXPECT_EQ(view.visibleLineCount(), fit);

    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.firstVisibleLine(), 0);

    // All of it copied is what is written: the padding of empty lines is left out.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(clipboardAfterCopy(view), QStringLiteral("0"));
}

struct ScrollCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // The caret's line and the first line shown after the key, from the caret at line 100 of
    // 1000 at the top, with `fit` lines in sight.
    std::function<int(int fit)> caret;
    std::function<int(int fit)> first;
};

void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << c.name;
}

class LineListViewScrolling : public testing::TestWithParam<ScrollCase> {};

TEST_P(LineListViewScrolling, KeyMovesTheCaretAndBringsItIntoSight) {
    const ScrollCase& c = GetParam();
    LineList list(numberedLines(1000));
    LineListView view(list);
    showAt(view, QSize(200, 300));
    const int fit = linesThatFit(view);
    view.verticalScrollBar()->setValue(100);
    view.setCaretLine(100);
    ASSERT_EQ(view.firstVisibleLine(), 100);
    QTest::keyClick(&view, c.key, c.modifiers);
    EXPECT_EQ(view.caretLine(), c.caret(fit));
    EXPECT_EQ(view.firstVisibleLine(), c.first(fit));
    EXPECT_EQ(drawnLines(view).front(), c.first(fit));
    EXPECT_TRUE(view.isLineInSight(view.caretLine()));
    EXPECT_FALSE(view.selectedLines());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineListViewScrolling,
    testing::Values(
        // Within the page the caret moves and nothing scrolls.
        ScrollCase{"Down", Qt::Key_Down, Qt::NoModifier, [](int) { return 101; },
                   [](int) { return 100; }},
        ScrollCase{"Up", Qt::Key_Up, Qt::NoModifier, [](int) { return 99; },
                   [](int) { return 99; }},
        ScrollCase{"PageDown", Qt::Key_PageDown, Qt::NoModifier, [](int fit) { return 100 + fit; },
                   [](int fit) { return 100 + fit; }},
        ScrollCase{"PageUp", Qt::Key_PageUp, Qt::NoModifier, [](int fit) { return 100 - fit; },
                   [](int fit) { return 100 - fit; }},
        ScrollCase{"Home", Qt::Key_Home, Qt::NoModifier, [](int) { return 0; },
                   [](int) { return 0; }},
        ScrollCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, [](int) { return 0; },
                   [](int) { return 0; }},
        ScrollCase{"End", Qt::Key_End, Qt::NoModifier, [](int) { return 999; },
                   [](int fit) { return 1000 - fit; }},
        ScrollCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, [](int) { return 999; },
                   [](int fit) { return 1000 - fit; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Past the last line in sight the caret takes the box one line further.
TEST(LineListView, DownFromTheLastLineInSightScrollsByOneLine) {
    LineList list(numberedLines(1000));
    LineListView view(list);
    showAt(view, QSize(200, 300));
    const int fit = linesThatFit(view);
    view.setCaretLine(fit - 1);
    ASSERT_EQ(view.firstVisibleLine(), 0);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.caretLine(), fit);
    EXPECT_EQ(view.firstVisibleLine(), 1);
    // Shift with the arrows selects from where the caret was.
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedLines(), std::optional(std::pair(fit, fit + 2)));
}

// Copying leaves out the padding after the last written line, not an empty line between two.
TEST(LineListView, CopyLeavesOutTheEmptyLinesAfterWhatIsWritten) {
    LineList day(LineList::emptyLines(216, crlf({"2", "0:10:00", "", "0:45:00"})));
    LineListView view(day);
    showAt(view, QSize(200, 300));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(clipboardAfterCopy(view), QStringLiteral("2\n0:10:00\n\n0:45:00"));
    view.selectLines(1, 10);
    EXPECT_EQ(clipboardAfterCopy(view), QStringLiteral("0:10:00\n\n0:45:00"));
    // What is selected stays selected as it was, padding and all.
    EXPECT_EQ(view.selectedText(),
              QStringLiteral("0:10:00\n\n0:45:00") + QString(7, QLatin1Char('\n')));
}

TEST(LineListView, WheelNotchScrollsTheDesktopsLinesPerNotch) {
    LineList list(numberedLines(1000));
    LineListView view(list);
    showAt(view, QSize(200, 300));
    ASSERT_GE(linesThatFit(view), QApplication::wheelScrollLines());
    const QPoint at = pointOf(view, 0);
    QWheelEvent notch(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &notch);
    EXPECT_EQ(view.firstVisibleLine(), QApplication::wheelScrollLines());
}

TEST(LineListView, LongLineWrapsIntoRowsThatPushTheNextLineDown) {
    const std::string longLine = "work " + std::string(20, 'w') + " and more words to wrap";
    LineList shortFirst(crlf({"short", "next"}));
    LineList longFirst(crlf({longLine, "next"}));
    LineListView shortView(shortFirst);
    LineListView longView(longFirst);
    showAt(shortView, QSize(120, 200));
    showAt(longView, QSize(120, 200));
    const qreal row = std::ceil(QFontMetricsF(longView.font()).lineSpacing());

    // The long line takes at least three rows, so the next starts two rows lower or more.
    EXPECT_GE(pointOf(longView, 1).y() - pointOf(shortView, 1).y(), 2 * row);
    EXPECT_EQ(longView.lineAt(QPoint(10, pointOf(shortView, 1).y())), 0);
    // A wider box holds the same line in fewer rows.
    const int narrowNext = pointOf(longView, 1).y();
    longView.resize(400, 200);
    EXPECT_LT(pointOf(longView, 1).y(), narrowNext);
}

// The changes of one turn of the event loop are over: what a Stop writes is written.
void settle() {
    QCoreApplication::sendPostedEvents();
}

// A user reading a long history keeps the place and the selection when a line is written far
// from them, as the day's rollover writes the closed day at the end and the count in line 0.
TEST(LineListView, ChangeKeepsTheUsersPlaceAndSelection) {
    LineList list(numberedLines(1000));
    LineListView view(list);
    showAt(view, QSize(200, 300));
    view.verticalScrollBar()->setValue(501);
    view.setCaretLine(501);
    QTest::keyClick(&view, Qt::Key_Up);
    ASSERT_EQ(view.firstVisibleLine(), 500);
    drag(view, pointOf(view, 505), pointOf(view, 507));
    ASSERT_EQ(view.selectedText(), QStringLiteral("line 505\nline 506\nline 507"));

    list.replaceLine(999, "15.12.2026  -  8:00:00");
    list.replaceLine(0, "1000");
    settle();
    EXPECT_EQ(view.firstVisibleLine(), 500);
    EXPECT_EQ(drawnLines(view).front(), 500);
    EXPECT_EQ(view.selectedText(), QStringLiteral("line 505\nline 506\nline 507"));
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 1000 - linesThatFit(view));

    // A new text shorter than the place: its last page, the selection gone with its lines; drawn
    // as a box made on the new text.
    list.setText(crlf({"\xC4\xE5\xED\xFC", "new"})); // "День"
    settle();
    EXPECT_EQ(view.firstVisibleLine(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(drawnLines(view), (std::vector<int>{0, 1}));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("День\nnew"));
    EXPECT_TRUE(view.selectedText().isEmpty());
    LineList fresh(list.text());
    LineListView freshView(fresh);
    showAt(freshView, QSize(200, 300));
    EXPECT_EQ(view.viewport()->grab().toImage(), freshView.viewport()->grab().toImage());
}

// The main window's day history: 161 x 33 pixels, less than two lines. Each Stop writes the new
// total into the next line and then the count into line 0; the total is what the box shows, as
// a text box shows a line the program has just written.
TEST(LineListView, StopShowsTheTotalJustWrittenInTheTwoLineDayBox) {
    LineList day(LineList::emptyLines(215, crlf({"1", "0:10:00"})));
    LineListView view(day);
    view.setFont(platform::layoutFont(11, true));
    showAt(view, QSize(161, 33));
    ASSERT_LT(linesThatFit(view), 3);
    for (int session = 2; session <= 5; ++session) {
        const std::string total = "0:" + std::to_string(session) + "0:00";
        day.replaceLine(session, total);
        day.replaceLine(0, std::to_string(session));
        settle();
        EXPECT_TRUE(view.isLineInSight(session)) << session;
        const std::vector<int> drawn = drawnLines(view);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), session), drawn.end()) << session;
    }
    // The rollover's fresh day from the template: its count in line 0 is what was written.
    day.setText(LineList::emptyLines(216, "0"));
    settle();
    EXPECT_EQ(view.firstVisibleLine(), 0);
}

// Off screen the box lays nothing out (the main window fills it before it is shown): what was
// written meanwhile is in sight once the box is on screen, with the scroll range of its size.
TEST(LineListView, LineWrittenBeforeTheBoxIsShownIsInSightOnceShown) {
    LineList list(numberedLines(1000));
    LineListView view(list);
    list.replaceLine(950, "written");
    settle();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);

    showAt(view, QSize(200, 300));
    settle();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 1000 - linesThatFit(view));
    EXPECT_TRUE(view.isLineInSight(950));
    EXPECT_EQ(view.firstVisibleLine(), 950 - linesThatFit(view) + 1);
}

// Scrolled away by the user (keys or the wheel), the box stays where the user put it; brought
// back to the line last written, it follows the writing again.
TEST(LineListView, BoxFollowsTheWritingUntilTheUserScrollsAway) {
    LineList list(numberedLines(1000));
    for (int line = 900; line < 1000; ++line)
        list.replaceLine(line, "");
    LineListView view(list);
    showAt(view, QSize(200, 300));
    settle();
    view.verticalScrollBar()->setValue(0);

    list.replaceLine(900, "written");
    settle();
    EXPECT_TRUE(view.isLineInSight(900));
    const int following = view.firstVisibleLine();
    EXPECT_EQ(following, 900 - linesThatFit(view) + 1);

    // A wheel notch up: the user's place from now on.
    const QPoint at = pointOf(view, following);
    QWheelEvent notch(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &notch);
    const int usersPlace = view.firstVisibleLine();
    ASSERT_LT(usersPlace, following);
    list.replaceLine(901, "written too");
    settle();
    EXPECT_EQ(view.firstVisibleLine(), usersPlace);

    // Down to where line 901 shows: following again.
    while (!view.isLineInSight(901) && view.firstVisibleLine() < 990)
        QTest::keyClick(&view, Qt::Key_Down);
    list.replaceLine(905, "and more");
    settle();
    EXPECT_TRUE(view.isLineInSight(905));
}

TEST(LineListView, DraggedLinesAreCopiedDecodedAndDrawnSelected) {
    LineList list(crlf({"zero", "\xE4\xE2\xE0", "two", "three", "four", "five"})); // "два"
    LineListView view(list);
    showAt(view, QSize(200, 300));

    drag(view, pointOf(view, 1), pointOf(view, 3));
    EXPECT_EQ(clipboardAfterCopy(view), QStringLiteral("два\ntwo\nthree"));
    // Upwards selects the same lines.
    drag(view, pointOf(view, 3), pointOf(view, 1));
    EXPECT_EQ(clipboardAfterCopy(view), QStringLiteral("два\ntwo\nthree"));
    // Shift+click extends the selection from where it began.
    sendMouse(view.viewport(), QEvent::MouseButtonPress, pointOf(view, 5), Qt::LeftButton,
              Qt::ShiftModifier);
    sendMouse(view.viewport(), QEvent::MouseButtonRelease, pointOf(view, 5), Qt::NoButton,
              Qt::ShiftModifier);
    EXPECT_EQ(clipboardAfterCopy(view), QStringLiteral("three\nfour\nfive"));

    // Selected lines in the palette's highlight across the box (deepened as far as its text
    // needs to read on it), the others on its base.
    const QImage image = view.viewport()->grab().toImage();
    const int right = view.viewport()->width() - 2;
    const platform::ColourPair selection =
        platform::madeReadable({view.palette().color(QPalette::Highlight),
                                view.palette().color(QPalette::HighlightedText)});
    EXPECT_EQ(image.pixelColor(right, pointOf(view, 4).y()), selection.background);
    EXPECT_GE(platform::contrastRatio(selection.background, selection.text),
              platform::LeastContrast);
    EXPECT_EQ(image.pixelColor(right, pointOf(view, 1).y()), view.palette().color(QPalette::Base));

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(clipboardAfterCopy(view), view.toPlainText());
    EXPECT_EQ(view.toPlainText(), QStringLiteral("zero\nдва\ntwo\nthree\nfour\nfive"));
}

// Chooses an entry of the context menu once it is open.
void chooseFromMenu(const QString& entry) {
    QTimer::singleShot(0, [entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no context menu";
            return;
        }
        for (QAction* action : menu->actions())
            if (action->text() == entry && action->isEnabled())
                action->trigger();
        menu->close();
    });
}

void openContextMenu(LineListView& view, QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
}

TEST(LineListView, ContextMenuSelectsAllAndCopies) {
    LineList list(crlf({"first", "second"}));
    LineListView view(list);
    showAt(view, QSize(200, 300));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Nothing selected: nothing to copy.
    chooseFromMenu(QStringLiteral("Копировать"));
    openContextMenu(view, pointOf(view, 0));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    chooseFromMenu(QStringLiteral("Выделить всё"));
    openContextMenu(view, pointOf(view, 0));
    chooseFromMenu(QStringLiteral("Копировать"));
    openContextMenu(view, pointOf(view, 0));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("first\nsecond"));
}

} // namespace
