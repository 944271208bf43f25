// SPDX-License-Identifier: GPL-3.0-or-later
// A notice for assistive technology: a short text that a screen reader speaks when it comes,
// wherever the keyboard focus is. Orca speaks the changes of the focused object only, and of Qt's
// own ways to tell a change (a name or description that changes) it reads none from Qt 6.4, whose
// events carry the object instead of the new text; an object in the part of a notification that
// comes into sight, it speaks. The notice is such an object: a widget of the window that draws
// nothing, lies under the window's other controls and takes no input.
#pragma once

#include <QWidget>

namespace platform {

class SpokenNotice : public QWidget {
    Q_OBJECT

public:
    // The notice lies at place in window, under the controls there.
    SpokenNotice(QWidget* window, QPoint place);

    // Tells the text: named by it, the notice comes into sight anew.
    void tell(const QString& text);
};

} // namespace platform
