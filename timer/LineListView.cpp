/*
 * Keeps a read-only text box in step with a list by replacing its whole text at each change
 * signal.
 */
#include "LineListView.h"

namespace timer {

LineListView::LineListView(const LineList& list, QWidget* parent)
    : QPlainTextEdit(parent), list_(list) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    connect(&list_, &LineList::changed, this, &LineListView::refresh);
    // The signal reports later changes only, so the first text is filled in here.
    refresh();
}

void LineListView::refresh() {
    setPlainText(list_.displayText());
}

} // namespace timer
