// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only box that shows a LineList, decoded from Windows-1251, and follows every change of
// it. It lays out and decodes only the lines in sight, so a list of millions of lines costs no
// more to show than a short one. Lines wider than the box wrap, at a word boundary or anywhere,
// with the widget's font and palette and a 4 px margin as a plain text box has.
// It scrolls by whole lines: the vertical scroll bar's value is the first line shown, and its
// maximum is the first line of the last full page. The user selects whole lines (press and drag,
// Shift+click, Ctrl+A) and copies them (Ctrl+C, or the context menu), joined by '\n'.
// A change of the list keeps the place and the selection, and brings the line the program has
// just written into sight as WrittenLineFollow rules.
// It has a caret, as a read-only text box that is selectable by keyboard: at the start of a line,
// moved line by line by the arrow keys (a page by Page Up/Down, to the ends by Home/End; with
// Shift they select), brought into sight when it moves, and drawn while the box has the focus.
// Assistive technology reads the box as read-only text (LineListAccessible) with that caret, told
// each time it moves, and each change told as the lines removed and the lines inserted. Copying
// leaves out the empty lines after the last written line of the selection (a history's padding).
// The selection and the caret are a LineSelection. The box keeps no text of its own: it draws
// the list's, and learns what a change changed from the list. Until its window is on screen the box
// lays nothing out: the first layout of a program loads its fonts, which a window on its way to the
// screen should not wait for. The scroll range and the written line's place are worked out at the
// first paint, or at the first scroll.
#pragma once

#include "timer/core/LineList.h"
#include "timer/core/LineSelection.h"
#include "timer/core/WrittenLineFollow.h"

#include <QAbstractScrollArea>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTextLayout;

namespace timer {

class LineListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit LineListView(const LineList& list, QWidget* parent = nullptr);

    const LineList& list() const { return list_; }
    // The whole text shown, lines joined by '\n'.
    QString toPlainText() const;
    // The line at a point of the viewport, or -1 where no line is drawn.
    int lineAt(QPoint point) const;
    int firstVisibleLine() const;
    // Shows line first at the top, as far as the scroll range goes.
    void setFirstVisibleLine(int first);
    // How many lines are drawn from the first, the last perhaps only in part.
    int visibleLineCount() const;
    // Whether the line is drawn whole (or, taller than the box, is the first shown).
    bool isLineInSight(int line) const;

    // The selected lines joined by '\n', empty without a selection.
    QString selectedText() const;
    // The first and last selected line, nothing without a selection.
    std::optional<std::pair<int, int>> selectedLines() const;
    void selectLines(int first, int last);
    void clearSelection();
    void selectAll();
    void copy() const;
    // The selected lines as copied: without the empty lines at the end.
    QString copiedText() const;

    // The line the caret is at, the first at the start.
    int caretLine() const { return selection_.caret(); }
    // Moves the caret to the line (within the lines) and brings it into sight.
    void setCaretLine(int line);

    // Where a character of a line in sight is drawn, in viewport coordinates; empty for a line
    // out of sight.
    QRect characterRect(int line, int column) const;
    // The line and the character of it at a point of the viewport; nothing where no line is
    // drawn.
    std::optional<std::pair<int, int>> characterAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Follows a change of the list: the scroll range, the selection kept within the lines, the
    // change told to assistive technology, and the written line noted for bringing into sight.
    void followChange(const std::optional<LineChange>& change);
    // Once the changes of one turn of the event loop are over: the line last written into sight.
    void showWrittenLine();
    // The scroll bar's range for the viewport's size; only the last page is laid out. Due, and
    // left for later, while the window is not on screen.
    void updateScrollRange();
    void ensureScrollRange();
    bool onScreen() const;
    // Lays out line index at the width of the viewport; rows below maxHeight are not made, as
    // nothing past the viewport is drawn. Returns the line's height.
    qreal layOutLine(int index, QTextLayout& layout, qreal maxHeight) const;
    // The lines drawn from the first shown, with the top of each, and the top below the last.
    struct Row {
        int line;
        qreal top;
        qreal bottom;
    };
    // Lays out the lines in sight one by one, from the first shown (or from first), and hands
    // each to visit.
    void forEachVisibleLine(const std::function<void(const Row&, const QTextLayout&)>& visit) const;
    void forEachLineFrom(int first,
                         const std::function<void(const Row&, const QTextLayout&)>& visit) const;
    bool isLineInSightFrom(int first, int line) const;
    std::vector<Row> visibleRows() const;
    // The nearest line to a point of the viewport: dragging past the lines still selects.
    int lineNear(QPoint point) const;
    // The user's own scrolling: the box keeps the user's place from then on, unless it shows the
    // line last written.
    void scrollByUser(int first);
    void placeChangedByUser(int first);
    // The first line that shows line whole at the bottom of the box (at the top when taller).
    int firstLineShowingAtBottom(int line) const;
    // Repaints and tells assistive technology when changed is set.
    void selectionChanged(bool changed);
    void tellTextChanged(const LineChange& change);
    void tellCaretMoved();
    // Moves the caret, extending the selection from where it was when extend is set, and tells
    // assistive technology unless tell is false.
    void moveCaret(int line, bool extend, bool tell = true);
    void bringCaretIntoSight();

    const LineList& list_;
    LineSelection selection_;
    WrittenLineFollow follow_;
    // Whether the scroll range is still to be worked out for the list and size of now.
    bool rangeDue_ = false;
};

} // namespace timer
