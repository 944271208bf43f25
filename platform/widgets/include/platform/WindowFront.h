// SPDX-License-Identifier: GPL-3.0-or-later
// Bringing a window in front of the others while the user works elsewhere: it comes up and stays
// above the others through the window manager's state of the window as it is, never hidden,
// shown anew or made anew, so it takes no keyboard focus from the window the user types into and
// keeps its own focused control (and what assistive technology knows of it) for when the user
// comes to it. A desktop that gives such a window the keyboard all the same gets no keypress
// from the typing that went on elsewhere: FrontTypingGuard drops it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// Shows the window above the others without activating it: a minimised or hidden one is shown
// again without activation, and the window is raised.
void showInFrontWithoutFocus(QWidget* window);
// Keeps the window above all others, or no longer, as the window manager's state of the same
// window.
void keepAbove(QWidget* window, bool above);

// Drops the keys that reach the window because the desktop gave it the keyboard when it came to
// the front (typing meant for another window), until the typing pauses or the user clicks into
// the window. The window coming to the front calls arm() when it is not the active window.
class FrontTypingGuard : public QObject {
public:
    explicit FrontTypingGuard(QWidget* window);

    // The window has come to the front while another had the keyboard.
    void arm();
    // Whether keys meant for the window are being dropped now.
    bool dropping() const { return dropping_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void disarm();
    bool isInWindow(QObject* object) const;

    QPointer<QWidget> window_;
    // Since the window came to the front, and since the last key dropped.
    QElapsedTimer armed_;
    QElapsedTimer lastKey_;
    bool installed_ = false;
    bool dropping_ = false;
};

} // namespace platform
