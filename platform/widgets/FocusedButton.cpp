// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FocusedButton.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace platform {

bool pressFocusedButton(QWidget* window, const QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(window->focusWidget());
    if (!button || !button->isEnabled() || !button->isVisible() || event->isAutoRepeat())
        return false;
    button->click();
    return true;
}

} // namespace platform
