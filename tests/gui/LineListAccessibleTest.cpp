// SPDX-License-Identifier: GPL-3.0-or-later
// The line-list box as assistive technology reads it, through Qt's accessibility interfaces on a
// real widget offscreen: read-only text, a line, a word or a range at a time, the first line in
// sight as the caret, and the selection of whole lines. What the box tells the bus when its text
// changes is heard end to end (tests/e2e/screen_reader.sh).
#include "gui/LineBoxes.h"
#include "gui/QtPrinters.h"
#include "support/TestSupport.h"
#include "timer/core/LineList.h"
#include "timer/ui/LineListView.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

using namespace timer;

namespace {

using line_boxes::numberedLines;
using line_boxes::showAt;
using testing_support::crlf;

// "zero\nдва\n\nlast": the lines start at 0, 5, 9 and 10; the text has 14 characters.
const std::string Lines = crlf({"zero", "\xE4\xE2\xE0", "", "last"});

QAccessibleInterface* accessibleOf(LineListView& view) {
    return QAccessible::queryAccessibleInterface(&view);
}

QAccessibleTextInterface* textOf(LineListView& view) {
    QAccessibleInterface* accessible = accessibleOf(view);
    return accessible ? accessible->textInterface() : nullptr;
}

TEST(LineListAccessible, ReadOnlyTextOfManyLinesNamedAsTheWindowNamesIt) {
    LineList list(Lines);
    LineListView view(list);
    view.setAccessibleName(QStringLiteral("История за день"));
    showAt(view, QSize(200, 120));
    QAccessibleInterface* accessible = accessibleOf(view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("История за день"));
    const QAccessible::State state = accessible->state();
    EXPECT_TRUE(state.readOnly);
    EXPECT_TRUE(state.multiLine);
    EXPECT_TRUE(state.focusable);
    EXPECT_FALSE(state.editable);
    // The text itself, not a viewport and scroll bars without names.
    EXPECT_EQ(accessible->childCount(), 0);
    EXPECT_EQ(accessible->editableTextInterface(), nullptr);

    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 14);
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("zero\nдва\n\nlast"));
    EXPECT_EQ(text->text(2, 7), QStringLiteral("ro\nдв"));
    EXPECT_EQ(text->text(9, 10), QStringLiteral("\n"));
    EXPECT_EQ(text->text(12, 99), QStringLiteral("st"));
    EXPECT_EQ(text->text(7, 3), QString());

    // Focus reaches it, and the bus hears of it from the focused box.
    view.setFocus();
    EXPECT_TRUE(accessibleOf(view)->state().focused);
}

enum class Side { Before, At, After };

struct LineCase {
    const char* name;
    Side side;
    int offset;
    QString text;
    int start;
    int end;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineBoundaries : public testing::TestWithParam<LineCase> {};

// A line is read with the '\n' that ends it, as Qt's own text boxes give a line.
TEST_P(LineBoundaries, ALineIsReadWithItsBreak) {
    const LineCase& c = GetParam();
    LineList list(Lines);
    LineListView view(list);
    QAccessibleTextInterface* text = textOf(view);
    ASSERT_NE(text, nullptr);
    int start = -1;
    int end = -1;
    const QString line =
        c.side == Side::Before
            ? text->textBeforeOffset(c.offset, QAccessible::LineBoundary, &start, &end)
        : c.side == Side::After
            ? text->textAfterOffset(c.offset, QAccessible::LineBoundary, &start, &end)
            : text->textAtOffset(c.offset, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(line, c.text);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    if (!line.isEmpty()) {
        EXPECT_EQ(text->text(start, end), line);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, LineBoundaries,
    testing::Values(LineCase{"AtTheStart", Side::At, 0, QStringLiteral("zero\n"), 0, 5},
                    LineCase{"AtTheBreakOfALine", Side::At, 4, QStringLiteral("zero\n"), 0, 5},
                    LineCase{"AtADecodedLine", Side::At, 6, QStringLiteral("два\n"), 5, 9},
                    LineCase{"AtAnEmptyLine", Side::At, 9, QStringLiteral("\n"), 9, 10},
                    LineCase{"AtTheLastLine", Side::At, 12, QStringLiteral("last"), 10, 14},
                    LineCase{"AtTheEnd", Side::At, 14, QStringLiteral("last"), 10, 14},
                    LineCase{"BeforeTheSecond", Side::Before, 6, QStringLiteral("zero\n"), 0, 5},
                    LineCase{"BeforeTheFirst", Side::Before, 2, QString(), 0, 0},
                    LineCase{"AfterTheSecond", Side::After, 6, QStringLiteral("\n"), 9, 10},
                    LineCase{"AfterTheLast", Side::After, 12, QString(), 14, 14}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineListAccessible, WordsAndCharactersAsQtFindsThem) {
    LineList list(crlf({"0:10:00", "\xC4\xE5\xED\xFC \xF2\xF0\xF3\xE4\xE0"})); // "День труда"
    LineListView view(list);
    QAccessibleTextInterface* text = textOf(view);
    ASSERT_NE(text, nullptr);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(14, QAccessible::WordBoundary, &start, &end),
              QStringLiteral("труда"));
    EXPECT_EQ(start, 13);
    start = end = -1;
    EXPECT_EQ(text->textAtOffset(9, QAccessible::CharBoundary, &start, &end), QStringLiteral("е"));
    EXPECT_EQ(end, 10);
}

// The caret as a reader moves it: each arrow key a line, read whole at the caret, in a box that
// scrolls and in one that shows every line and never scrolls.
struct CaretCase {
    const char* name;
    int lines;
};

void PrintTo(const CaretCase& c, std::ostream* os) {
    *os << c.name;
}

class LineListCaret : public testing::TestWithParam<CaretCase> {};

TEST_P(LineListCaret, ArrowKeysMoveItLineByLineAndEachLineIsReadAtIt) {
    LineList list(numberedLines(GetParam().lines));
    LineListView view(list);
    showAt(view, QSize(200, 300));
    const bool fits = view.verticalScrollBar()->maximum() == 0;
    QAccessibleTextInterface* text = textOf(view);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->cursorPosition(), 0);
    const auto lineAtCaret = [text] {
        int start = -1;
        int end = -1;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    };
    EXPECT_EQ(lineAtCaret(), QStringLiteral("line 0\n"));
    const int last = std::min(GetParam().lines - 1, 40);
    for (int line = 1; line <= last; ++line) {
        QTest::keyClick(&view, Qt::Key_Down);
        EXPECT_EQ(text->cursorPosition(), static_cast<int>(list.displayOffset(line)));
        EXPECT_TRUE(lineAtCaret().startsWith(QStringLiteral("line %1").arg(line)));
        EXPECT_TRUE(view.isLineInSight(line)) << line;
    }
    if (fits)
        EXPECT_EQ(view.firstVisibleLine(), 0);
    else
        EXPECT_GT(view.firstVisibleLine(), 0);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(text->cursorPosition(), static_cast<int>(list.displayOffset(last - 1)));
    // The last line stays where it is: Down there moves nothing.
    QTest::keyClick(&view, Qt::Key_End);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.caretLine(), GetParam().lines - 1);
}

INSTANTIATE_TEST_SUITE_P(Boxes, LineListCaret,
                         testing::Values(CaretCase{"AllLinesInSight", 5},
                                         CaretCase{"Scrolled", 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineListAccessible, CaretSetByTheReaderIsBroughtIntoSight) {
    LineList list(numberedLines(1000));
    LineListView view(list);
    showAt(view, QSize(200, 300));
    QAccessibleTextInterface* text = textOf(view);
    ASSERT_NE(text, nullptr);
    // Anywhere in line 500 puts the caret at its start, in sight.
    text->setCursorPosition(static_cast<int>(list.displayOffset(500)) + 3);
    EXPECT_EQ(view.caretLine(), 500);
    EXPECT_TRUE(view.isLineInSight(500));
    EXPECT_EQ(text->cursorPosition(), static_cast<int>(list.displayOffset(500)));
    // Scrolling away leaves the caret where it was.
    view.setFirstVisibleLine(501);
    text->scrollToSubstring(static_cast<int>(list.displayOffset(502)), 0);
    EXPECT_EQ(view.firstVisibleLine(), 501);
    text->scrollToSubstring(static_cast<int>(list.displayOffset(20)), 0);
    EXPECT_EQ(view.firstVisibleLine(), 20);
    EXPECT_EQ(text->cursorPosition(), static_cast<int>(list.displayOffset(500)));
}

TEST(LineListAccessible, SelectionIsOfWholeLinesBothWays) {
    LineList list(Lines);
    LineListView view(list);
    showAt(view, QSize(200, 300));
    QAccessibleTextInterface* text = textOf(view);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->selectionCount(), 0);

    // Ctrl+A in the box: all lines.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 14);

    // Asked for a part of a line and a part of the next: both lines, whole.
    text->setSelection(0, 7, 10);
    EXPECT_EQ(view.selectedText(), QStringLiteral("два\n"));
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), QStringLiteral("два\n"));
    text->addSelection(12, 2);
    EXPECT_EQ(view.selectedText(), QStringLiteral("zero\nдва\n\nlast"));
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_TRUE(view.selectedText().isEmpty());
}

TEST(LineListAccessible, CharacterPlacesAndPointsAgree) {
    LineList list(Lines);
    LineListView view(list);
    showAt(view, QSize(200, 300));
    QAccessibleTextInterface* text = textOf(view);
    ASSERT_NE(text, nullptr);
    for (const int offset : {0, 3, 6, 11}) {
        const QRect place = text->characterRect(offset);
        ASSERT_FALSE(place.isEmpty()) << offset;
        EXPECT_TRUE(accessibleOf(view)->rect().contains(place.center())) << offset;
        EXPECT_EQ(text->offsetAtPoint(place.topLeft() + QPoint(1, place.height() / 2)), offset)
            << offset;
    }
    // Below the last line nothing is drawn.
    EXPECT_EQ(text->offsetAtPoint(view.viewport()->mapToGlobal(QPoint(10, 290))), -1);
}

// A list of the files' largest size is read at its end without decoding what lies before.
TEST(LineListAccessible, ListOfTheFilesLargestSizeIsReadAtItsEnd) {
    LineList list(LineList::emptyLines(2097150, "0") + "end");
    LineListView view(list);
    QAccessibleTextInterface* text = textOf(view);
    ASSERT_NE(text, nullptr);
    const int count = text->characterCount();
    EXPECT_EQ(count, 1 + 2097150 + 3);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(count - 1, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("end"));
    EXPECT_EQ(start, count - 3);
    EXPECT_EQ(text->textBeforeOffset(count - 1, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("\n"));
    EXPECT_EQ(text->text(0, 3), QStringLiteral("0\n\n"));
}

} // namespace
