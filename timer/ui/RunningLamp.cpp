// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/RunningLamp.h"

#include "platform/AccessibleWidgets.h"

#include <QPainter>

namespace timer {

namespace {

const QColor Red{255, 0, 0};
const QColor Lime{0, 255, 0};

} // namespace

RunningLamp::RunningLamp(QWidget* parent) : QWidget(parent) {
    platform::giveAccessibleRole(staticMetaObject, QAccessible::StaticText);
    setAccessibleDescription(QStringLiteral("Зелёный, пока идёт сеанс работы, красный без него"));
}

void RunningLamp::setRunning(bool running) {
    const QColor color = running ? Lime : Red;
    if (color == brush_)
        return;
    brush_ = color;
    // Told to assistive technology as a change of the name.
    setAccessibleName(running ? QStringLiteral("Сеанс идёт") : QStringLiteral("Сеанса нет"));
    update();
}

void RunningLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(brush_);
    // The ellipse is drawn in by half a pixel on each side, so the 1 px outline stays inside the
    // widget: at 17 px wide it runs from 0.5 to 16.5.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace timer
