#include "LineListView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <functional>

namespace timer {

namespace {

// Around the text, as a plain text box's document margin.
constexpr qreal Margin = 4;

} // namespace

LineListView::LineListView(const LineList& list, QWidget* parent)
    : QAbstractScrollArea(parent), list_(list) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    // A wheel's notch moves the scroll bar by the desktop's lines per notch times this.
    verticalScrollBar()->setSingleStep(1);
    connect(&list_, &LineList::changed, this, &LineListView::refresh);
    refresh();
}

QString LineListView::toPlainText() const {
    return list_.displayText();
}

void LineListView::refresh() {
    anchor_ = reached_ = -1;
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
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

void LineListView::updateScrollRange() {
    const int count = list_.lineCount();
    const qreal room = viewport()->height() - 2 * Margin;
    // The last page: lines from the end, backwards, as long as they fit. The last line is on
    // it even when taller than the viewport.
    QTextLayout layout(QString(), font(), viewport());
    int first = count;
    qreal used = 0;
    while (first > 0) {
        used += layOutLine(first - 1, layout, room + 1);
        if (used > room && first < count)
            break;
        --first;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, first));
    bar->setPageStep(std::max(1, count - first));
}

void LineListView::forEachVisibleLine(
    const std::function<void(const Row&, const QTextLayout&)>& visit) const {
    const int count = list_.lineCount();
    const qreal bottom = viewport()->height();
    QTextLayout layout(QString(), font(), viewport());
    qreal top = Margin;
    for (int line = firstVisibleLine(); line < count && top < bottom; ++line) {
        const qreal height = layOutLine(line, layout, bottom - top);
        visit({line, top, top + height}, layout);
        top += height;
    }
}

std::vector<LineListView::Row> LineListView::visibleRows() const {
    std::vector<Row> rows;
    forEachVisibleLine([&rows](const Row& row, const QTextLayout&) { rows.push_back(row); });
    return rows;
}

int LineListView::firstVisibleLine() const {
    return verticalScrollBar()->value();
}

int LineListView::visibleLineCount() const {
    return static_cast<int>(visibleRows().size());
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

bool LineListView::isSelected(int line) const {
    return anchor_ >= 0 && line >= std::min(anchor_, reached_) &&
           line <= std::max(anchor_, reached_);
}

QString LineListView::selectedText() const {
    if (anchor_ < 0)
        return {};
    QStringList lines;
    for (int line = std::min(anchor_, reached_); line <= std::max(anchor_, reached_); ++line)
        lines.append(list_.displayLine(line));
    return lines.join(QLatin1Char('\n'));
}

void LineListView::selectAll() {
    if (list_.lineCount() == 0)
        return;
    anchor_ = 0;
    reached_ = list_.lineCount() - 1;
    viewport()->update();
}

void LineListView::copy() const {
    if (anchor_ >= 0)
        QGuiApplication::clipboard()->setText(selectedText());
}

void LineListView::scrollToLine(int line) {
    verticalScrollBar()->setValue(line);
}

void LineListView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    forEachVisibleLine([&](const Row& row, const QTextLayout& layout) {
        const bool selected = isSelected(row.line);
        if (selected)
            painter.fillRect(QRectF(0, row.top, viewport()->width(), row.bottom - row.top),
                             colours.color(QPalette::Highlight));
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(&painter, QPointF(0, row.top));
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
    const int first = firstVisibleLine();
    // A page is the lines wholly in sight, so that the last of them stays in sight.
    const auto page = [this] {
        const std::vector<Row> rows = visibleRows();
        const qreal bottom = viewport()->height() - Margin;
        const auto whole = std::count_if(rows.begin(), rows.end(),
                                         [bottom](const Row& row) { return row.bottom <= bottom; });
        return std::max(1, static_cast<int>(whole));
    };
    switch (event->key()) {
    case Qt::Key_Up:
        scrollToLine(first - 1);
        break;
    case Qt::Key_Down:
        scrollToLine(first + 1);
        break;
    case Qt::Key_PageUp:
        scrollToLine(first - page());
        break;
    case Qt::Key_PageDown:
        scrollToLine(first + page());
        break;
    case Qt::Key_Home:
        scrollToLine(0);
        break;
    case Qt::Key_End:
        scrollToLine(verticalScrollBar()->maximum());
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void LineListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int line = lineNear(event->position().toPoint());
    if (line < 0)
        return;
    if (!(event->modifiers() & Qt::ShiftModifier) || anchor_ < 0)
        anchor_ = line;
    reached_ = line;
    viewport()->update();
}

void LineListView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || anchor_ < 0)
        return;
    const QPoint point = event->position().toPoint();
    // Dragging past the top or bottom brings the next line into sight.
    if (point.y() < 0)
        scrollToLine(firstVisibleLine() - 1);
    else if (point.y() >= viewport()->height())
        scrollToLine(firstVisibleLine() + 1);
    const int line = lineNear(point);
    if (line >= 0)
        reached_ = line;
    viewport()->update();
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
