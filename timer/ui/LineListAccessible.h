// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology reads of a LineListView: read-only text of many lines, the whole
// text or a line, a word or a character at a time; the box's caret, which moving brings into
// sight; the whole-line selection. Offsets count the characters of the lines
// joined by '\n', as LineList::displayText() has them; only the lines asked for are decoded.
#pragma once

#include <QAccessibleWidget>

namespace timer {

class LineListView;

class LineListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LineListAccessible(LineListView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    // The text is the box: its scroll bar and viewport are not offered as parts of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    using QAccessibleWidget::text;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    int cursorPosition() const override;
    void setCursorPosition(int position) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;

private:
    LineListView* view() const;
    int lineAt(int offset) const;
    int lineStart(int line) const;
    // Line line with the '\n' that ends it, as a line boundary has it; empty past the lines.
    QString lineWithBreak(int line, int* startOffset, int* endOffset) const;
};

} // namespace timer
