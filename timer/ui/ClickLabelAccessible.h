// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology sees of a ClickLabel: a button named by the label's text, whose
// press action does what a click does.
#pragma once

#include <QAccessibleWidget>

namespace timer {

class ClickLabel;

class ClickLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(ClickLabel* label);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    ClickLabel* label() const;
};

} // namespace timer
