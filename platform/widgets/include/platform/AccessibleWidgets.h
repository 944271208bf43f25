// SPDX-License-Identifier: GPL-3.0-or-later
// How the programs' own widget classes present themselves to assistive technology (a screen
// reader, through the desktop's accessibility bus). Qt knows its own widgets; a class of ours
// built on a plain QWidget would be a nameless "filler" without a part of its own. Registered
// once per class, from its constructor; a subclass without a registration of its own is seen as
// its registered base class.
#pragma once

#include <QAccessible>

class QAccessibleInterface;
class QWidget;

namespace platform {

using AccessibleMaker = QAccessibleInterface* (*)(QWidget* widget);

// Widgets of the class are seen through what make returns for each.
void makeAccessibleAs(const QMetaObject& widgetClass, AccessibleMaker make);
// Widgets of the class are seen as Qt sees any widget, with this role: a window, a label...
void giveAccessibleRole(const QMetaObject& widgetClass, QAccessible::Role role);

} // namespace platform
