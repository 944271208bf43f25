// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SpokenNotice.h"

#include "platform/AccessibleWidgets.h"

namespace platform {

SpokenNotice::SpokenNotice(QWidget* window, QPoint place) : QWidget(window) {
    giveAccessibleRole(staticMetaObject, QAccessible::Notification);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(QRect(place, QSize(1, 1)));
    lower();
    hide();
}

void SpokenNotice::tell(const QString& text) {
    hide();
    setAccessibleName(text);
    show();
    lower();
}

} // namespace platform
