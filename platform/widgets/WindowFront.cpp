// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowFront.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// An activation this soon after coming to the front is the desktop's, not the user's.
constexpr qint64 DesktopActivationMs = 1000;
// A pause this long ends the typing that was meant for another window.
constexpr qint64 TypingPauseMs = 1000;

} // namespace

void showInFrontWithoutFocus(QWidget* window) {
    if (window->isMinimized() || !window->isVisible()) {
        const bool wasWithout = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, wasWithout);
    }
    window->raise();
}

void keepAbove(QWidget* window, bool above) {
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == above)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    // QWidget::setWindowFlags would make the native window anew: hidden, shown and activated,
    // without its focus. The flag goes to the window as it is, which tells the window manager.
    window->overrideWindowFlags(flags);
    if (QWindow* handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, above);
}

FrontTypingGuard::FrontTypingGuard(QWidget* window) : QObject(window), window_(window) {}

void FrontTypingGuard::arm() {
    armed_.start();
    dropping_ = false;
    if (!std::exchange(installed_, true))
        qApp->installEventFilter(this);
}

void FrontTypingGuard::disarm() {
    dropping_ = false;
    if (std::exchange(installed_, false))
        qApp->removeEventFilter(this);
}

bool FrontTypingGuard::isInWindow(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && window_ && widget->window() == window_;
}

bool FrontTypingGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched != window_)
            break;
        if (armed_.elapsed() < DesktopActivationMs) {
            dropping_ = true;
            lastKey_.start();
        } else {
            disarm();
        }
        break;
    case QEvent::WindowDeactivate:
        if (watched == window_ && dropping_)
            disarm();
        break;
    case QEvent::MouseButtonPress:
        // The user came to the window.
        if (isInWindow(watched))
            disarm();
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!isInWindow(watched))
            break;
        if (!dropping_) {
            // Not activated by the desktop at once: the user came later.
            if (armed_.elapsed() >= DesktopActivationMs)
                disarm();
            break;
        }
        if (lastKey_.elapsed() >= TypingPauseMs) {
            disarm();
            break;
        }
        lastKey_.start();
        event->accept();
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
