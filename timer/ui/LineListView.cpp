#include "LineListView.h"

#include "LineChange.h"
#include "LineListAccessible.h"
#include "platform/AccessibleWidgets.h"
#include "platform/LayoutColours.h"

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
    : QAbstractScrollArea(parent), list_(list), shown_(list.text()) {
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

void LineListView::followChange() {
    std::string text = list_.text();
    const std::optional<LineChange> change = lineChange(shown_, text);
    shown_ = std::move(text);
    // A selection past the end of a shorter list ends with it.
    const int count = list_.lineCount();
    if (anchor_ >= count)
        anchor_ = reached_ = -1;
    else
        reached_ = std::min(reached_, count - 1);
    caretLine_ = std::clamp(caretLine_, 0, std::max(0, count - 1));
    updateScrollRange();
    viewport()->update();
    if (!change)
        return;
    tellTextChanged(*change);
    // A Stop writes its total, then the count in line 0: the line further down is the one a
    // reader looks for, once the whole change is written.
    const bool due = toShow_ >= 0;
    toShow_ = std::max(toShow_, change->writtenLine);
    if (!due)
        QMetaObject::invokeMethod(this, &LineListView::showWrittenLine, Qt::QueuedConnection);
}

void LineListView::showWrittenLine() {
    // Off screen the line waits for the first paint.
    if (!onScreen())
        return;
    const int line = std::exchange(toShow_, -1);
    if (line < 0 || line >= list_.lineCount())
        return;
    ensureScrollRange();
    lastWritten_ = line;
    if (isLineInSight(line)) {
        placeIsUsers_ = false;
        return;
    }
    if (placeIsUsers_)
        return;
    verticalScrollBar()->setValue(line < firstVisibleLine() ? line
                                                            : firstLineShowingAtBottom(line));
}

qreal LineListView::layOutLine(int index, QTextLayout& layout, qreal maxHeight) const {
    layout.setText(list_.displayLine(index));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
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
        if (row.leading() < 0)
            height += qCeil(row.leading());
    } while (height < maxHeight);
    layout.endLayout();
    return height;
}

bool LineListView::onScreen() const {
    const QWindow* shownIn = window()->windowHandle();
    return isVisible() && shownIn && shownIn->isExposed();
}

void LineListView::updateScrollRange() {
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
    scrollByUser(first);
}

int LineListView::visibleLineCount() const {
    return static_cast<int>(visibleRows().size());
}

bool LineListView::isLineInSight(int line) const {
    return isLineInSightFrom(firstVisibleLine(), line);
}

bool LineListView::isLineInSightFrom(int first, int line) const {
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

int LineListView::lineAt(QPoint point) const {
    if (!viewport()->rect().contains(point))
        return -1;
    for (const Row& row : visibleRows())
        if (point.y() >= row.top && point.y() < row.bottom)
            return row.line;
    return -1;
}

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
            if (point.y() - row.top < text.y() + text.height()) {
                found = std::pair(row.line, text.xToCursor(point.x()));
                return;
            }
        }
        found = std::pair(row.line, static_cast<int>(layout.text().size()));
    });
    return found;
}

bool LineListView::isSelected(int line) const {
    return anchor_ >= 0 && line >= std::min(anchor_, reached_) &&
           line <= std::max(anchor_, reached_);
}

std::optional<std::pair<int, int>> LineListView::selectedLines() const {
    if (anchor_ < 0)
        return std::nullopt;
    return std::pair(std::min(anchor_, reached_), std::max(anchor_, reached_));
}

QString LineListView::selectedText() const {
    const auto lines = selectedLines();
    if (!lines)
        return {};
    QStringList texts;
    for (int line = lines->first; line <= lines->second; ++line)
        texts.append(list_.displayLine(line));
    return texts.join(QLatin1Char('\n'));
}

void LineListView::setSelection(int anchor, int reached) {
    if (anchor == anchor_ && reached == reached_)
        return;
    anchor_ = anchor;
    reached_ = reached;
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    const auto lines = selectedLines();
    const int start = lines ? static_cast<int>(list_.displayOffset(lines->first)) : 0;
    const int end = lines ? static_cast<int>(list_.displayOffset(lines->second) +
                                             list_.displayLine(lines->second).size())
                          : 0;
    QAccessibleTextSelectionEvent event(this, start, end);
    QAccessible::updateAccessibility(&event);
}

void LineListView::selectLines(int first, int last) {
    const int count = list_.lineCount();
    setSelection(std::clamp(first, 0, count - 1), std::clamp(last, 0, count - 1));
}

void LineListView::clearSelection() {
    setSelection(-1, -1);
}

void LineListView::selectAll() {
    selectLines(0, list_.lineCount() - 1);
}

QString LineListView::copiedText() const {
    auto lines = selectedLines();
    if (!lines)
        return {};
    while (lines->second >= lines->first && list_.displayLine(lines->second).isEmpty())
        --lines->second;
    QStringList texts;
    for (int line = lines->first; line <= lines->second; ++line)
        texts.append(list_.displayLine(line));
    return texts.join(QLatin1Char('\n'));
}

void LineListView::copy() const {
    if (anchor_ >= 0)
        QGuiApplication::clipboard()->setText(copiedText());
}

void LineListView::setCaretLine(int line) {
    moveCaret(line, false);
}

void LineListView::moveCaret(int line, bool extend, bool tell) {
    const int count = list_.lineCount();
    const int to = std::clamp(line, 0, std::max(0, count - 1));
    const int from = std::exchange(caretLine_, to);
    if (extend && count > 0)
        setSelection(anchor_ >= 0 ? anchor_ : from, to);
    bringCaretIntoSight();
    if (from != to) {
        viewport()->update();
        if (tell)
            tellCaretMoved();
    }
}

void LineListView::bringCaretIntoSight() {
    ensureScrollRange();
    if (list_.lineCount() == 0 || isLineInSight(caretLine_))
        return;
    scrollByUser(caretLine_ < firstVisibleLine() ? caretLine_
                                                 : firstLineShowingAtBottom(caretLine_));
}

void LineListView::scrollByUser(int first) {
    ensureScrollRange();
    QScrollBar* bar = verticalScrollBar();
    const int clamped = std::clamp(first, bar->minimum(), bar->maximum());
    if (clamped == bar->value())
        return;
    bar->setValue(clamped);
    placeChangedByUser(clamped);
}

void LineListView::placeChangedByUser(int first) {
    placeIsUsers_ = lastWritten_ < 0 || !isLineInSightFrom(first, lastWritten_);
}

void LineListView::tellTextChanged(const LineChange& change) {
    if (!QAccessible::isActive())
        return;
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
    QAccessibleTextCursorEvent event(this, static_cast<int>(list_.displayOffset(caretLine_)));
    QAccessible::updateAccessibility(&event);
}

void LineListView::paintEvent(QPaintEvent*) {
    // What waited for the window to be on screen. A range that moves the first line shown
    // repaints the box once more.
    ensureScrollRange();
    if (toShow_ >= 0)
        QMetaObject::invokeMethod(this, &LineListView::showWrittenLine, Qt::QueuedConnection);
    QPainter painter(viewport());
    const QPalette& colours = palette();
    // The theme's selection, made to read where its own colours do not.
    const platform::ColourPair selection = platform::madeReadable(
        {colours.color(QPalette::Highlight), colours.color(QPalette::HighlightedText)});
    forEachVisibleLine([&](const Row& row, const QTextLayout& layout) {
        const bool selected = isSelected(row.line);
        if (selected)
            painter.fillRect(QRectF(0, row.top, viewport()->width(), row.bottom - row.top),
                             selection.background);
        painter.setPen(selected ? selection.text : colours.color(QPalette::Text));
        layout.draw(&painter, QPointF(0, row.top));
        if (row.line == caretLine_ && hasFocus() && layout.lineCount() > 0) {
            const QTextLine first = layout.lineAt(0);
            const qreal x = first.cursorToX(0);
            painter.fillRect(QRectF(x, row.top + first.y(), 1, first.height()),
                             colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        }
    });
}

void LineListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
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
        moveCaret(caretLine_ - 1, extend);
        break;
    case Qt::Key_Down:
        moveCaret(caretLine_ + 1, extend);
        break;
    case Qt::Key_PageUp: {
        const int step = page();
        scrollByUser(firstVisibleLine() - step);
        moveCaret(caretLine_ - step, extend);
        break;
    }
    case Qt::Key_PageDown: {
        const int step = page();
        scrollByUser(firstVisibleLine() + step);
        moveCaret(caretLine_ + step, extend);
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
    if (onScreen() && list_.lineCount() > 0 && !isLineInSight(caretLine_))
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
    const bool extend = (event->modifiers() & Qt::ShiftModifier) && anchor_ >= 0;
    setSelection(extend ? anchor_ : line, line);
}

void LineListView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || anchor_ < 0)
        return;
    const QPoint point = event->position().toPoint();
    // Dragging past the top or bottom brings the next line into sight.
    if (point.y() < 0)
        scrollByUser(firstVisibleLine() - 1);
    else if (point.y() >= viewport()->height())
        scrollByUser(firstVisibleLine() + 1);
    const int line = lineNear(point);
    if (line >= 0)
        setSelection(anchor_, line);
}

void LineListView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QStringLiteral("Копировать"), this, &LineListView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(anchor_ >= 0);
    QAction* selectAllAction =
        menu.addAction(QStringLiteral("Выделить всё"), this, &LineListView::selectAll);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(list_.lineCount() > 0);
    menu.exec(event->globalPos());
}

} // namespace timer
