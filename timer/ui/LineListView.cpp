// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/LineListView.h"

#include "platform/AccessibleWidgets.h"
#include "platform/LayoutColours.h"
#include "timer/ui/LineListAccessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWindow>
#include <QtMath>
#include <algorithm>
#include <functional>
#include <utility>

namespace timer {

namespace {

// Around the text, as a plain text box's document margin.
constexpr qreal Margin = 4;

} // namespace

LineListView::LineListView(const LineList& list, QWidget* parent)
    : QAbstractScrollArea(parent), list_(list), selection_(list) {
    platform::makeAccessibleAs(staticMetaObject, [](QWidget* view) -> QAccessibleInterface* {
        return new LineListAccessible(static_cast<LineListView*>(view));
    });
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    QScrollBar* bar = verticalScrollBar();
    // A wheel's notch moves the scroll bar by the desktop's lines per notch times this.
    bar->setSingleStep(1);
    // The bar's arrows, its page clicks, its handle and the wheel: the position is already the
    // new one, the value not yet.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar] {
        if (bar->sliderPosition() != bar->value())
            placeChangedByUser(bar->sliderPosition());
    });
    connect(&list_, &LineList::changed, this, &LineListView::followChange);
    updateScrollRange();
}

QString LineListView::toPlainText() const {
    return list_.displayText();
}

void LineListView::followChange(const std::optional<LineChange>& change) {
    selection_.fitToList();
    updateScrollRange();
    viewport()->update();
    if (!change)
        return;
    tellTextChanged(*change);
    if (follow_.written(change->writtenLine))
        QMetaObject::invokeMethod(this, &LineListView::showWrittenLine, Qt::QueuedConnection);
}

void LineListView::showWrittenLine() {
    // Off screen the line waits for the first paint.
    if (!onScreen())
        return;
    const std::optional<int> line = follow_.takeWritten(list_.lineCount());
    if (!line)
        return;
    ensureScrollRange();
    if (!follow_.bringIntoSight(isLineInSight(*line)))
        return;
    verticalScrollBar()->setValue(*line < firstVisibleLine() ? *line
                                                             : firstLineShowingAtBottom(*line));
}

// Fills layout with the wrapped rows of one line and returns their height. It stops once maxHeight
// is reached, so a very long line costs little more than the part that can be seen, and the height
// is then that of the rows laid out so far.
qreal LineListView::layOutLine(int index, QTextLayout& layout, qreal maxHeight) const {
    layout.setText(list_.displayLine(index));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // At least 1, as a very narrow viewport would otherwise give a negative width.
    const qreal width = std::max<qreal>(1, viewport()->width() - 2 * Margin);
    qreal height = 0;
    layout.beginLayout();
    // Every line has a row, an empty one of the font's height, so a line is never of no height.
    do {
        QTextLine row = layout.createLine();
        if (!row.isValid())
            break;
        row.setLeadingIncluded(true);
        row.setLineWidth(width);
        row.setPosition(QPointF(Margin, height));
        height += row.height();
        // A negative leading draws the next row up by whole pixels: -2.5 becomes -2.
        if (row.leading() < 0)
            height += qCeil(row.leading());
    } while (height < maxHeight);
    layout.endLayout();
    return height;
}

// A widget counts as visible from show() on, before its window has been exposed, so the exposed
// check is what holds the line layout back until then.
bool LineListView::onScreen() const {
    const QWindow* shownIn = window()->windowHandle();
    return isVisible() && shownIn && shownIn->isExposed();
}

void LineListView::updateScrollRange() {
    // Only a mark while off screen: many changes then cost one calculation, made at the next
    // paint.
    rangeDue_ = true;
    if (onScreen())
        ensureScrollRange();
}

void LineListView::ensureScrollRange() {
    if (!std::exchange(rangeDue_, false))
        return;
    const int count = list_.lineCount();
    // The last page starts where the last line shows at the bottom.
    const int first = count > 0 ? firstLineShowingAtBottom(count - 1) : 0;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, first);
    bar->setPageStep(std::max(1, count - first));
}

int LineListView::firstLineShowingAtBottom(int line) const {
    const qreal room = viewport()->height() - 2 * Margin;
    // Lines from this one backwards, as long as they fit; the line itself even when taller.
    QTextLayout layout(QString(), font(), viewport());
    // One more than the room, so that a line cut short still measures as too tall. Cut at exactly
    // the room, it could pass for one that fits.
    qreal used = layOutLine(line, layout, room + 1);
    int first = line;
    while (first > 0) {
        used += layOutLine(first - 1, layout, room + 1);
        if (used > room)
            break;
        --first;
    }
    return first;
}

// Visits the lines from first downwards until the viewport is full. One layout serves them all, so
// visit may use it only during its call. The last line may be laid out in part, but its bottom is
// then at or past the viewport's.
void LineListView::forEachLineFrom(
    int first, const std::function<void(const Row&, const QTextLayout&)>& visit) const {
    const int count = list_.lineCount();
    const qreal bottom = viewport()->height();
    QTextLayout layout(QString(), font(), viewport());
    qreal top = Margin;
    for (int line = first; line < count && top < bottom; ++line) {
        const qreal height = layOutLine(line, layout, bottom - top);
        visit({line, top, top + height}, layout);
        top += height;
    }
}

void LineListView::forEachVisibleLine(
    const std::function<void(const Row&, const QTextLayout&)>& visit) const {
    forEachLineFrom(firstVisibleLine(), visit);
}

std::vector<LineListView::Row> LineListView::visibleRows() const {
    std::vector<Row> rows;
    forEachVisibleLine([&rows](const Row& row, const QTextLayout&) { rows.push_back(row); });
    return rows;
}

int LineListView::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

void LineListView::setFirstVisibleLine(int first) {
    // Moving the caret or the text from assistive technology comes through here and counts as the
    // user's own scrolling.
    scrollByUser(first);
}

int LineListView::visibleLineCount() const {
    return static_cast<int>(visibleRows().size());
}

bool LineListView::isLineInSight(int line) const {
    return isLineInSightFrom(firstVisibleLine(), line);
}

// Takes the first line as a parameter because a place may be judged before the scroll bar's value
// has moved there.
bool LineListView::isLineInSightFrom(int first, int line) const {
    // The top line counts even when it is taller than the box, since no scrolling could show more
    // of it.
    if (line == first)
        return true;
    const qreal bottom = viewport()->height() - Margin;
    bool whole = false;
    forEachLineFrom(first, [&](const Row& row, const QTextLayout&) {
        if (row.line == line)
            whole = row.bottom <= bottom;
    });
    return whole;
}

// Strict, unlike lineNear(): a point in the margin above the text or below the last line gives -1.
int LineListView::lineAt(QPoint point) const {
    if (!viewport()->rect().contains(point))
        return -1;
    for (const Row& row : visibleRows())
        if (point.y() >= row.top && point.y() < row.bottom)
            return row.line;
    return -1;
}

// For selecting: a point above the rows gives the first of them and one below gives the last, so a
// drag outside the text still has a line. It is -1 only when nothing is drawn.
int LineListView::lineNear(QPoint point) const {
    const std::vector<Row> rows = visibleRows();
    if (rows.empty())
        return -1;
    for (const Row& row : rows)
        if (point.y() < row.bottom)
            return row.line;
    return rows.back().line;
}

QRect LineListView::characterRect(int line, int column) const {
    QRectF found;
    forEachVisibleLine([&](const Row& row, const QTextLayout& layout) {
        if (row.line != line)
            return;
        const QTextLine text = layout.lineForTextPosition(column);
        if (!text.isValid())
            return;
        const qreal left = text.cursorToX(column);
        // The last character of a row has no right neighbour on that row to measure to, so it gets
        // a width of one pixel.
        const qreal right = column + 1 < text.textStart() + text.textLength()
                                ? text.cursorToX(column + 1)
                                : left + 1;
        found = QRectF(left, row.top + text.y(), std::max<qreal>(1, right - left), text.height());
    });
    return found.toAlignedRect();
}

std::optional<std::pair<int, int>> LineListView::characterAt(QPoint point) const {
    std::optional<std::pair<int, int>> found;
    forEachVisibleLine([&](const Row& row, const QTextLayout& layout) {
        if (found || point.y() < row.top || point.y() >= row.bottom)
            return;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine text = layout.lineAt(i);
            // Takes the first row whose bottom lies below the point; its top needs no check, as
            // the rows above have been passed over.
            if (point.y() - row.top < text.y() + text.height()) {
                found = std::pair(row.line, text.xToCursor(point.x()));
                return;
            }
        }
        // Below the last row but still within the line: the column after its last character.
        found = std::pair(row.line, static_cast<int>(layout.text().size()));
    });
    return found;
}

std::optional<std::pair<int, int>> LineListView::selectedLines() const {
    return selection_.lines();
}

QString LineListView::selectedText() const {
    return selection_.text();
}

void LineListView::selectionChanged(bool changed) {
    if (!changed)
        return;
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    const auto [start, end] = selection_.displayRange();
    QAccessibleTextSelectionEvent event(this, static_cast<int>(start), static_cast<int>(end));
    QAccessible::updateAccessibility(&event);
}

void LineListView::selectLines(int first, int last) {
    selectionChanged(selection_.select(first, last));
}

void LineListView::clearSelection() {
    selectionChanged(selection_.clear());
}

void LineListView::selectAll() {
    selectionChanged(selection_.selectAll());
}

QString LineListView::copiedText() const {
    return selection_.copiedText();
}

void LineListView::copy() const {
    if (!selection_.isEmpty())
        QGuiApplication::clipboard()->setText(copiedText());
}

void LineListView::setCaretLine(int line) {
    moveCaret(line, false);
}

void LineListView::moveCaret(int line, bool extend, bool tell) {
    const LineSelection::Moved moved = selection_.moveCaret(line, extend);
    selectionChanged(moved.selection);
    bringCaretIntoSight();
    if (moved.caret) {
        viewport()->update();
        if (tell)
            tellCaretMoved();
    }
}

void LineListView::bringCaretIntoSight() {
    ensureScrollRange();
    const int caret = selection_.caret();
    if (list_.lineCount() == 0 || isLineInSight(caret))
        return;
    scrollByUser(caret < firstVisibleLine() ? caret : firstLineShowingAtBottom(caret));
}

void LineListView::scrollByUser(int first) {
    // The clamping below needs a range that fits the present list and size.
    ensureScrollRange();
    QScrollBar* bar = verticalScrollBar();
    const int clamped = std::clamp(first, bar->minimum(), bar->maximum());
    if (clamped == bar->value())
        return;
    // setValue() does not emit actionTriggered, so the user's move is noted by hand in the next
    // line.
    bar->setValue(clamped);
    placeChangedByUser(clamped);
}

void LineListView::placeChangedByUser(int first) {
    follow_.movedByUser([this, first](int line) { return isLineInSightFrom(first, line); });
}

void LineListView::tellTextChanged(const LineChange& change) {
    if (!QAccessible::isActive())
        return;
    // Both events carry the same position, so the removal goes first: the new text stands where
    // the old one was.
    if (!change.removed.isEmpty()) {
        QAccessibleTextRemoveEvent removed(this, change.position, change.removed);
        QAccessible::updateAccessibility(&removed);
    }
    if (!change.inserted.isEmpty()) {
        QAccessibleTextInsertEvent inserted(this, change.position, change.inserted);
        QAccessible::updateAccessibility(&inserted);
    }
}

void LineListView::tellCaretMoved() {
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent event(this,
                                     static_cast<int>(list_.displayOffset(selection_.caret())));
    QAccessible::updateAccessibility(&event);
}

void LineListView::paintEvent(QPaintEvent*) {
    // What waited for the window to be on screen. A range that moves the first line shown
    // repaints the box once more.
    ensureScrollRange();
    if (follow_.isDue())
        QMetaObject::invokeMethod(this, &LineListView::showWrittenLine, Qt::QueuedConnection);
    QPainter painter(viewport());
    const QPalette& colours = palette();
    // The theme's selection, made to read where its own colours do not.
    const platform::ColourPair selection = platform::madeReadable(
        {colours.color(QPalette::Highlight), colours.color(QPalette::HighlightedText)});
    forEachVisibleLine([&](const Row& row, const QTextLayout& layout) {
        const bool selected = selection_.contains(row.line);
        if (selected)
            painter.fillRect(QRectF(0, row.top, viewport()->width(), row.bottom - row.top),
                             selection.background);
        painter.setPen(selected ? selection.text : colours.color(QPalette::Text));
        layout.draw(&painter, QPointF(0, row.top));
        if (row.line == selection_.caret() && hasFocus() && layout.lineCount() > 0) {
            const QTextLine first = layout.lineAt(0);
            const qreal x = first.cursorToX(0);
            painter.fillRect(QRectF(x, row.top + first.y(), 1, first.height()),
                             colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        }
    });
}

void LineListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width changes the wrapping and a new height the number of lines that fit, so the last
    // page may start elsewhere.
    updateScrollRange();
}

void LineListView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateScrollRange();
}

bool LineListView::event(QEvent* event) {
    // Copying and selecting all are the box's own, not a shortcut of its window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Once the override is accepted, Qt sends the key as an ordinary press, and
            // keyPressEvent() does the work.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void LineListView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    ensureScrollRange();
    // A page is the lines wholly in sight, so that the last of them stays in sight.
    const auto page = [this] {
        const std::vector<Row> rows = visibleRows();
        const qreal bottom = viewport()->height() - Margin;
        const auto whole = std::count_if(rows.begin(), rows.end(),
                                         [bottom](const Row& row) { return row.bottom <= bottom; });
        return std::max(1, static_cast<int>(whole));
    };
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        moveCaret(selection_.caret() - 1, extend);
        break;
    case Qt::Key_Down:
        moveCaret(selection_.caret() + 1, extend);
        break;
    case Qt::Key_PageUp: {
        const int step = page();
        scrollByUser(firstVisibleLine() - step);
        moveCaret(selection_.caret() - step, extend);
        break;
    }
    case Qt::Key_PageDown: {
        const int step = page();
        scrollByUser(firstVisibleLine() + step);
        moveCaret(selection_.caret() + step, extend);
        break;
    }
    case Qt::Key_Home:
        moveCaret(0, extend);
        break;
    case Qt::Key_End:
        moveCaret(list_.lineCount() - 1, extend);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void LineListView::focusInEvent(QFocusEvent* event) {
    // The caret comes to where the reader looks when it was left out of sight. Not told as a
    // move: the focus coming here tells where the caret is, and a move told before it would
    // make a screen reader take the box as focused already and keep silent about the focus.
    if (onScreen() && list_.lineCount() > 0 && !isLineInSight(selection_.caret()))
        moveCaret(firstVisibleLine(), false, false);
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void LineListView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void LineListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int line = lineNear(event->position().toPoint());
    if (line < 0)
        return;
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && !selection_.isEmpty();
    selectionChanged(selection_.set(extend ? selection_.anchor() : line, line));
}

void LineListView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || selection_.isEmpty())
        return;
    const QPoint point = event->position().toPoint();
    // Dragging past the top or bottom brings the next line into sight.
    if (point.y() < 0)
        scrollByUser(firstVisibleLine() - 1);
    else if (point.y() >= viewport()->height())
        scrollByUser(firstVisibleLine() + 1);
    const int line = lineNear(point);
    if (line >= 0)
        selectionChanged(selection_.extendTo(line));
}

void LineListView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QStringLiteral("Копировать"), this, &LineListView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(!selection_.isEmpty());
    QAction* selectAllAction =
        menu.addAction(QStringLiteral("Выделить всё"), this, &LineListView::selectAll);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(list_.lineCount() > 0);
    menu.exec(event->globalPos());
}

} // namespace timer
