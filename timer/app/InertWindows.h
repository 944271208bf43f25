// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's windows while it waits for its uninstaller: on the screen as they were, painting
// and read by assistive technology (the accessibility bus is answered as at any time), but acting
// on nothing. Input that comes meanwhile (keys, the mouse, the wheel, touch, a window's close
// box) is dropped, never kept for later; the press that assistive technology offers on a button
// still moves the button, but its click reaches nothing, as the signals of the windows' buttons
// are blocked. When the wait is over the keyboard focus is where it was, in the window that was
// active, and is told to assistive technology again, so that a screen reader says where the user
// is.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace timer {

class InertWindows : public QObject {
public:
    // From now on, for every window of the program.
    InertWindows();
    // Input is taken again; the focus is left as it is.
    ~InertWindows() override;

    InertWindows(const InertWindows&) = delete;
    InertWindows& operator=(const InertWindows&) = delete;

    // Lets a press that assistive technology began on a button end, its click still reaching
    // nothing, so that it does not click once the windows act again.
    void settle();
    // Input is taken again, the focus is back where it was and told to assistive technology.
    void resume();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressing() const;
    void unblock();

    QPointer<QWidget> activeWindow_;
    QPointer<QWidget> focus_;
    // The buttons whose signals this blocked, to be unblocked again.
    std::vector<QPointer<QObject>> blocked_;
    bool resumed_ = false;
};

} // namespace timer
