// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/ClickLabel.h"

#include "platform/AccessibleWidgets.h"
#include "timer/ui/ClickLabelAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace timer {

namespace {

// Where a label puts its text.
constexpr Qt::Alignment Placement = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    // The downcast in the factory holds because the factory is handed over together with this
    // class's own meta-object.
    platform::makeAccessibleAs(staticMetaObject, [](QWidget* label) -> QAccessibleInterface* {
        return new ClickLabelAccessible(static_cast<ClickLabel*>(label));
    });
    setFocusPolicy(Qt::TabFocus);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that took the press, wherever the pointer is by then, so
    // a press dragged off the label and let go outside does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    QWidget::mouseReleaseEvent(event);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key gives one click: its repeats are still accepted below, so they do not travel
        // on to the parent.
        if (!event->isAutoRepeat())
            activate();
        event->accept();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

QSize ClickLabel::sizeHint() const {
    return fontMetrics().size(Qt::TextSingleLine, text_);
}

void ClickLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // visualAlignment() mirrors the left alignment when the layout runs right to left.
    style()->drawItemText(&painter, rect(), QStyle::visualAlignment(layoutDirection(), Placement),
                          palette(), isEnabled(), text_, foregroundRole());
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // As a button: only while the window's focus has moved by the keyboard.
    if (!(frame.state & QStyle::State_HasFocus) ||
        !(frame.state & QStyle::State_KeyboardFocusChange))
        return;
    frame.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

} // namespace timer
