// A read-only box that shows a LineList, decoded from Windows-1251, and follows every change of
// it, back at its top. It lays out and decodes only the lines in sight, so a list of millions of
// lines costs no more to show than a short one. Lines wider than the box wrap, at a word boundary
// or anywhere, with the widget's font and palette and a 4 px margin as a plain text box has.
// It scrolls by whole lines: the vertical scroll bar's value is the first line shown, and its
// maximum is the first line of the last full page. The user selects whole lines (press and drag,
// Shift+click, Ctrl+A) and copies them (Ctrl+C, or the context menu), joined by '\n'.
#pragma once

#include "LineList.h"

#include <QAbstractScrollArea>
#include <QString>
#include <functional>
#include <vector>

class QTextLayout;

namespace timer {

class LineListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit LineListView(const LineList& list, QWidget* parent = nullptr);

    // The whole text shown, lines joined by '\n'.
    QString toPlainText() const;
    // The line at a point of the viewport, or -1 where no line is drawn.
    int lineAt(QPoint point) const;
    int firstVisibleLine() const;
    // How many lines are drawn from the first, the last perhaps only in part.
    int visibleLineCount() const;

    // The selected lines joined by '\n', empty without a selection.
    QString selectedText() const;
    void selectAll();
    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Follows a change of the list: no selection, the first line at the top.
    void refresh();
    // The scroll bar's range for the viewport's size; only the last page is laid out.
    void updateScrollRange();
    // Lays out line index at the width of the viewport; rows below maxHeight are not made, as
    // nothing past the viewport is drawn. Returns the line's height.
    qreal layOutLine(int index, QTextLayout& layout, qreal maxHeight) const;
    // The lines drawn from the first shown, with the top of each, and the top below the last.
    struct Row {
        int line;
        qreal top;
        qreal bottom;
    };
    // Lays out the lines in sight one by one, from the first shown, and hands each to visit.
    void forEachVisibleLine(const std::function<void(const Row&, const QTextLayout&)>& visit) const;
    std::vector<Row> visibleRows() const;
    // The nearest line to a point of the viewport: dragging past the lines still selects.
    int lineNear(QPoint point) const;
    void scrollToLine(int line);
    bool isSelected(int line) const;

    const LineList& list_;
    // The selection runs from the anchor, where it began, to the line the user reached; -1
    // for none.
    int anchor_ = -1;
    int reached_ = -1;
};

} // namespace timer
