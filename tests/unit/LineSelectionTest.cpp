// SPDX-License-Identifier: GPL-3.0-or-later
// The selection and the caret of a line-list box without the box: what the mouse, the keys and a
// change of the list make of them, and the selected lines' texts as copied and as read.
#include "timer/core/LineSelection.h"
#include "support/TestSupport.h"
#include "timer/core/LineList.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

using namespace timer;

namespace {

using testing_support::crlf;

using Lines = std::optional<std::pair<int, int>>;

// Lines "0" to "9".
std::string tenLines() {
    return crlf({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
}

struct SelectionCase {
    const char* name;
    // What the user does, on a selection of a list of ten lines.
    std::function<void(LineSelection&, LineList&)> act;
    Lines lines;
    int caret;
};

void PrintTo(const SelectionCase& c, std::ostream* out) {
    *out << c.name;
}

class LineSelections : public testing::TestWithParam<SelectionCase> {};

TEST_P(LineSelections, EndWhereTheUserTookThem) {
    const SelectionCase& c = GetParam();
    LineList list(tenLines());
    LineSelection selection(list);
    c.act(selection, list);
    EXPECT_EQ(selection.lines(), c.lines);
    EXPECT_EQ(selection.caret(), c.caret);
    EXPECT_EQ(selection.isEmpty(), !c.lines.has_value());
    for (int line = -1; line <= list.lineCount(); ++line)
        EXPECT_EQ(selection.contains(line),
                  c.lines && line >= c.lines->first && line <= c.lines->second)
            << line;
}

INSTANTIATE_TEST_SUITE_P(
    LineSelection, LineSelections,
    testing::Values(
        SelectionCase{"NoneAtTheStart", [](LineSelection&, LineList&) {}, std::nullopt, 0},
        SelectionCase{"DraggedDown",
                      [](LineSelection& s, LineList&) {
                          s.set(2, 2);
                          s.extendTo(5);
                      },
                      Lines({2, 5}), 0},
        SelectionCase{"DraggedUpFromWhereItBegan",
                      [](LineSelection& s, LineList&) {
                          s.set(6, 6);
                          s.extendTo(4);
                          s.extendTo(1);
                      },
                      Lines({1, 6}), 0},
        SelectionCase{"ExtendedWithoutOneStartsAtTheLine",
                      [](LineSelection& s, LineList&) { s.extendTo(3); }, Lines({3, 3}), 0},
        SelectionCase{"SelectedPastTheEndsIsWithinTheLines",
                      [](LineSelection& s, LineList&) { s.select(-4, 20); }, Lines({0, 9}), 0},
        SelectionCase{"AllLines", [](LineSelection& s, LineList&) { s.selectAll(); }, Lines({0, 9}),
                      0},
        SelectionCase{"Cleared",
                      [](LineSelection& s, LineList&) {
                          s.selectAll();
                          s.clear();
                      },
                      std::nullopt, 0},
        SelectionCase{"CaretMovedAloneSelectsNothing",
                      [](LineSelection& s, LineList&) { s.moveCaret(4, false); }, std::nullopt, 4},
        SelectionCase{"CaretMovedWithShiftSelectsFromWhereItWas",
                      [](LineSelection& s, LineList&) {
                          s.moveCaret(4, false);
                          s.moveCaret(5, true);
                          s.moveCaret(7, true);
                      },
                      Lines({4, 7}), 7},
        SelectionCase{"CaretMovedWithShiftExtendsTheSelectionThere",
                      [](LineSelection& s, LineList&) {
                          s.set(2, 3);
                          s.moveCaret(8, true);
                      },
                      Lines({2, 8}), 8},
        SelectionCase{"CaretStaysWithinTheLines",
                      [](LineSelection& s, LineList&) {
                          s.moveCaret(3, false);
                          s.moveCaret(-5, true);
                      },
                      Lines({0, 3}), 0},
        SelectionCase{"ShorterListEndsASelectionPastIt",
                      [](LineSelection& s, LineList& list) {
                          s.set(7, 9);
                          s.moveCaret(9, false);
                          list.setText(crlf({"0", "1", "2"}));
                          s.fitToList();
                      },
                      std::nullopt, 2},
        SelectionCase{"ShorterListShortensASelectionIntoIt",
                      [](LineSelection& s, LineList& list) {
                          s.set(1, 8);
                          list.setText(crlf({"0", "1", "2", "3"}));
                          s.fitToList();
                      },
                      Lines({1, 3}), 0},
        SelectionCase{"ShorterListShortensASelectionMadeUpwards",
                      [](LineSelection& s, LineList& list) {
                          s.set(2, 0);
                          list.setText(crlf({"0", "1", "2", "3"}));
                          s.fitToList();
                      },
                      Lines({0, 2}), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The box repaints and tells assistive technology only of what changed.
TEST(LineSelection, SaysWhatAChangeChanged) {
    LineList list(tenLines());
    LineSelection selection(list);
    EXPECT_TRUE(selection.set(1, 2));
    EXPECT_FALSE(selection.set(1, 2));
    EXPECT_FALSE(selection.select(1, 2));
    EXPECT_TRUE(selection.clear());
    EXPECT_FALSE(selection.clear());

    const LineSelection::Moved alone = selection.moveCaret(3, false);
    EXPECT_TRUE(alone.caret);
    EXPECT_FALSE(alone.selection);
    const LineSelection::Moved nowhere = selection.moveCaret(3, false);
    EXPECT_FALSE(nowhere.caret);
    EXPECT_FALSE(nowhere.selection);
    // Shift at the first line, where Up goes nowhere: the caret's line is selected all the same.
    selection.moveCaret(0, false);
    const LineSelection::Moved atTheTop = selection.moveCaret(-1, true);
    EXPECT_FALSE(atTheTop.caret);
    EXPECT_TRUE(atTheTop.selection);
    EXPECT_EQ(selection.lines(), Lines({0, 0}));
}

// What is copied and read of the selected lines, decoded from Windows-1251: a history's empty
// padding after the last written line is not copied, an empty line between is.
TEST(LineSelection, TextsAreTheSelectedLinesAndCopiedWithoutTheEmptyEnd) {
    // "День", "", "0:10:00", "", ""
    LineList list(crlf({"\xC4\xE5\xED\xFC", "", "0:10:00", "", ""}));
    LineSelection selection(list);
    EXPECT_TRUE(selection.text().isEmpty());
    EXPECT_TRUE(selection.copiedText().isEmpty());
    EXPECT_EQ(selection.displayRange(), std::pair(0LL, 0LL));

    selection.selectAll();
    EXPECT_EQ(selection.text(), QStringLiteral("День\n\n0:10:00\n\n"));
    EXPECT_EQ(selection.copiedText(), QStringLiteral("День\n\n0:10:00"));
    EXPECT_EQ(selection.displayRange(), std::pair(0LL, list.displayText().size()));

    selection.set(4, 2);
    EXPECT_EQ(selection.text(), QStringLiteral("0:10:00\n\n"));
    EXPECT_EQ(selection.copiedText(), QStringLiteral("0:10:00"));
    const auto [start, end] = selection.displayRange();
    EXPECT_EQ(list.displayText().mid(start, end - start), selection.text());

    // Only padding selected: nothing to copy.
    selection.set(3, 4);
    EXPECT_EQ(selection.text(), QStringLiteral("\n"));
    EXPECT_TRUE(selection.copiedText().isEmpty());
}

} // namespace
