// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/ClickLabelAccessible.h"

#include "timer/ui/ClickLabel.h"

namespace timer {

ClickLabelAccessible::ClickLabelAccessible(ClickLabel* label)
    : QAccessibleWidget(label, QAccessible::Button) {}

ClickLabel* ClickLabelAccessible::label() const {
    return static_cast<ClickLabel*>(widget());
}

QString ClickLabelAccessible::text(QAccessible::Text t) const {
    // An accessible name set on the widget wins; the label's text is only the fallback.
    if (t == QAccessible::Name && label()->accessibleName().isEmpty())
        return label()->text();
    return QAccessibleWidget::text(t);
}

QStringList ClickLabelAccessible::actionNames() const {
    // The base's actions are kept after the press, such as the one that sets the focus.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ClickLabelAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction())
        label()->activate();
    else
        QAccessibleWidget::doAction(actionName);
}

// As a push button without a mnemonic: one empty binding, no key of its own. Space and Return
// press whatever has the focus, and a screen reader would announce them as the label's shortcut.
QStringList ClickLabelAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction())
        return {QString()};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace timer
