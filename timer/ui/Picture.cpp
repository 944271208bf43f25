// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/Picture.h"

#include "timer/ui/Resources.h"

#include <QPainter>

namespace timer {

Picture::Picture(QWidget* parent) : QLabel(parent) {
    // The label's own pixmap gives its size and tells assistive technology it is a picture.
    setPixmap(mainWindowPicture());
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Drawn unscaled at the top-left corner, in as many pixels as the screen gives it.
void Picture::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    if (drawn_.isNull() || drawnFor_ != ratio) {
        // The label's own at the layout's scale, read once.
        drawn_ = ratio <= 1 ? pixmap() : mainWindowPicture(ratio);
        drawnFor_ = ratio;
    }
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), drawn_);
}

} // namespace timer
