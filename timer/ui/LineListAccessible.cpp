// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/LineListAccessible.h"

#include "timer/ui/LineListView.h"

#include <QScrollBar>
#include <algorithm>

namespace timer {

LineListAccessible::LineListAccessible(LineListView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

LineListView* LineListAccessible::view() const {
    return static_cast<LineListView*>(widget());
}

// With two base classes, the text interface does not sit at the start of the object. The cast has
// to come before the conversion to void*, or the caller would read the wrong part of it.
void* LineListAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LineListAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

int LineListAccessible::characterCount() const {
    // The offset just past the last line serves as the length of the whole text.
    return lineStart(view()->list().lineCount());
}

int LineListAccessible::lineAt(int offset) const {
    return static_cast<int>(view()->list().lineAtDisplayOffset(offset));
}

int LineListAccessible::lineStart(int line) const {
    return static_cast<int>(view()->list().displayOffset(line));
}

QString LineListAccessible::text(int startOffset, int endOffset) const {
    const int count = characterCount();
    startOffset = std::clamp(startOffset, 0, count);
    // Clamped against the start already clamped, so a reversed range turns into an empty one and
    // never has a negative length.
    endOffset = std::clamp(endOffset, startOffset, count);
    if (startOffset == 0 && endOffset == count)
        return view()->toPlainText();
    if (startOffset == endOffset)
        return {};
    // Only the lines the range touches are decoded.
    const int first = lineAt(startOffset);
    const int last = lineAt(endOffset - 1);
    QString lines;
    for (int line = first; line <= last; ++line) {
        lines += view()->list().displayLine(line);
        // A line's break is its own last character.
        if (line + 1 < view()->list().lineCount())
            lines += QLatin1Char('\n');
    }
    // The joined text begins at the start of line first, so the offset is made relative to it.
    // With "ab" and "cd", the range 4 to 5 gives first = 1, which starts at 3, and mid(1, 1) is
    // "d".
    return lines.mid(startOffset - lineStart(first), endOffset - startOffset);
}

QString LineListAccessible::lineWithBreak(int line, int* startOffset, int* endOffset) const {
    const int count = view()->list().lineCount();
    // The callers may ask for the line before the first or after the last. The answer is an empty
    // range at the start or the end of the text.
    if (line < 0 || line >= count) {
        *startOffset = *endOffset = line < 0 ? 0 : characterCount();
        return {};
    }
    *startOffset = lineStart(line);
    *endOffset = line + 1 < count ? lineStart(line + 1) : characterCount();
    return text(*startOffset, *endOffset);
}

QString LineListAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
    switch (boundaryType) {
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        // A list line counts as both a line and a paragraph; the rows it is wrapped into do not
        // count.
        return lineWithBreak(lineAt(offset), startOffset, endOffset);
    case QAccessible::NoBoundary:
        *startOffset = 0;
        *endOffset = characterCount();
        return view()->toPlainText();
    default:
        // Characters, words and sentences as Qt finds them in the text.
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
}

QString LineListAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
    // On the first line this asks for line -1, which lineWithBreak() answers with an empty range.
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary)
        return lineWithBreak(lineAt(offset) - 1, startOffset, endOffset);
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineListAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary)
        return lineWithBreak(lineAt(offset) + 1, startOffset, endOffset);
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QRect LineListAccessible::characterRect(int offset) const {
    const int line = lineAt(offset);
    // The view wants a column within the line, and gives an empty rectangle for a line that is not
    // drawn.
    const QRect local = view()->characterRect(line, offset - lineStart(line));
    if (local.isEmpty())
        return {};
    return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int LineListAccessible::offsetAtPoint(const QPoint& point) const {
    // Screen coordinates have to be mapped to the viewport, as the view's rows are measured from
    // its top.
    const auto found = view()->characterAt(view()->viewport()->mapFromGlobal(point));
    if (!found)
        return -1;
    return lineStart(found->first) + found->second;
}

void LineListAccessible::scrollToSubstring(int startIndex, int) {
    // A line already wholly in sight is left where it is, so that reading along does not make the
    // box jump.
    const int line = lineAt(startIndex);
    if (!view()->isLineInSight(line))
        view()->setFirstVisibleLine(line);
}

QString LineListAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // One font and colour for the whole text.
    *startOffset = 0;
    *endOffset = std::max(characterCount(), offset);
    // Empty attributes over the whole range tell the reader that nothing changes along the text.
    return {};
}

int LineListAccessible::cursorPosition() const {
    return lineStart(view()->caretLine());
}

void LineListAccessible::setCursorPosition(int position) {
    view()->setCaretLine(lineAt(position));
}

void LineListAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // There is at most one selection, index 0. Its end lies after the last line's text, before the
    // break.
    const auto lines = view()->selectedLines();
    if (selectionIndex != 0 || !lines)
        return;
    *startOffset = lineStart(lines->first);
    *endOffset = lineStart(lines->second) +
                 static_cast<int>(view()->list().displayLine(lines->second).size());
}

int LineListAccessible::selectionCount() const {
    return view()->selectedLines() ? 1 : 0;
}

void LineListAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LineListAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        view()->clearSelection();
}

// The box selects whole lines: those that the range touches.
void LineListAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int first = std::min(startOffset, endOffset);
    const int last = std::max(first, std::max(startOffset, endOffset) - 1);
    view()->selectLines(lineAt(first), lineAt(last));
}

} // namespace timer
