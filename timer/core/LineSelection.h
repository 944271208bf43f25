// SPDX-License-Identifier: GPL-3.0-or-later
// The lines selected in a line list and its caret, as a box that shows the list keeps them,
// without the box: the selection runs from the line where it began (the anchor) to the line the
// user reached, both within the list's lines; the caret is at the start of a line, and moving it
// with extend set selects from where it was. Each change says whether it changed anything, so
// that the box repaints and tells assistive technology only then. The selected lines' texts are
// read from the list, as copied and as a screen reader's selection has them.
#pragma once

#include "timer/core/LineList.h"

#include <QString>
#include <optional>
#include <utility>

namespace timer {

class LineSelection {
public:
    explicit LineSelection(const LineList& list) : list_(list) {}

    // The first and last selected line, nothing without a selection.
    std::optional<std::pair<int, int>> lines() const;
    bool isEmpty() const { return anchor_ < 0; }
    bool contains(int line) const;
    // Where the selection began, -1 without one.
    int anchor() const { return anchor_; }

    // Selects from anchor to reached as they are, -1 for none; false when that was the
    // selection already.
    bool set(int anchor, int reached);
    // Selects the lines from first to last, each brought within the list's lines.
    bool select(int first, int last);
    bool selectAll() { return select(0, list_.lineCount() - 1); }
    bool clear() { return set(-1, -1); }
    // Selects from where the selection began, or from line without one, to line.
    bool extendTo(int line) { return set(anchor_ >= 0 ? anchor_ : line, line); }

    // The line the caret is at, the first at the start.
    int caret() const { return caret_; }
    // What moving the caret changed.
    struct Moved {
        bool caret = false;
        bool selection = false;
    };
    // Moves the caret to the line, within the list's lines; with extend, selects from where the
    // selection began, or from where the caret was, to there.
    Moved moveCaret(int line, bool extend);

    // After a change of the list: a selection past the end of a shorter list ends with it, and
    // the caret stays within the lines.
    void fitToList();

    // The selected lines decoded, joined by '\n'; empty without a selection.
    QString text() const;
    // The selected lines as copied: without the empty lines after the last that holds text (a
    // history's padding).
    QString copiedText() const;
    // Where the selection starts and ends in the list's displayed text; (0, 0) without one.
    std::pair<long long, long long> displayRange() const;

private:
    QString textOf(int first, int last) const;

    const LineList& list_;
    int anchor_ = -1;
    int reached_ = -1;
    int caret_ = 0;
};

} // namespace timer
