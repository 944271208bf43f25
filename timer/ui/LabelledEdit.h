// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line edit box with its caption label just above it, as the settings and password
// windows lay them out: the box 129 × 21 pixels with its text in bold, the caption in the
// window's font 3 pixels above, and the caption naming the box for assistive technology (it is
// the caption's buddy). A masked box shows each character as '*', whatever the style, and gives
// assistive technology only the mask, never what was typed.
#pragma once

#include <QLineEdit>
#include <QPoint>

class QLabel;

namespace timer {

class LabelledEdit : public QLineEdit {
public:
    enum class Echo { Shown, Masked };

    // name is the box's object name; place its top-left corner in the window.
    LabelledEdit(const char* name, const QString& caption, QPoint place, QWidget* window,
                 Echo echo = Echo::Shown);

    QLabel* caption() const { return caption_; }

private:
    QLabel* caption_;
};

} // namespace timer
