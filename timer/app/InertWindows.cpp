// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/app/InertWindows.h"

#include "timer/ui/ClickLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace timer {

namespace {

// How long a press of assistive technology is given to end (a button's press lasts a tenth of a
// second), and how often it is looked at.
constexpr int SettlePatienceMilliseconds = 1000;
constexpr int SettleLookMilliseconds = 20;

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

// What a click of the windows reaches: their buttons and the labels that act as buttons.
std::vector<QObject*> clickables() {
    std::vector<QObject*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            found.push_back(button);
        for (ClickLabel* label : window->findChildren<ClickLabel*>())
            found.push_back(label);
    }
    return found;
}

} // namespace

InertWindows::InertWindows()
    : activeWindow_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {
    for (QObject* clickable : clickables())
        if (!clickable->blockSignals(true))
            blocked_.emplace_back(clickable);
    QCoreApplication::instance()->installEventFilter(this);
}

InertWindows::~InertWindows() {
    unblock();
}

void InertWindows::unblock() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    for (const QPointer<QObject>& clickable : blocked_)
        if (clickable)
            clickable->blockSignals(false);
    blocked_.clear();
}

bool InertWindows::eventFilter(QObject* watched, QEvent* event) {
    if (isInput(event->type()))
        return true;
    // A close box refused: the window stays as it is.
    if (event->type() == QEvent::Close && (watched->isWidgetType() || watched->isWindowType())) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool InertWindows::pressing() const {
    return std::any_of(blocked_.begin(), blocked_.end(), [](const QPointer<QObject>& clickable) {
        const auto* button = qobject_cast<const QAbstractButton*>(clickable.data());
        return button && button->isDown();
    });
}

void InertWindows::settle() {
    if (!pressing())
        return;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [this, &loop] {
        if (!pressing())
            loop.quit();
    });
    look.start(SettleLookMilliseconds);
    QTimer::singleShot(SettlePatienceMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void InertWindows::resume() {
    if (resumed_)
        return;
    resumed_ = true;
    unblock();
    QWidget* window = activeWindow_.data();
    if (!window || !window->isVisible())
        return;
    if (QApplication::activeWindow() != window) {
        // Once the window manager gives it the activation, the focus comes back to the control
        // that had it, and Qt tells assistive technology.
        window->activateWindow();
        return;
    }
    QWidget* focus = focus_.data();
    if (!focus || !focus->isVisible() || focus->window() != window)
        focus = window->focusWidget();
    if (!focus)
        return;
    if (QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
    // The window was active all along, or again before the wait ended: a screen reader that
    // spoke the uninstaller last hears where the focus is.
    QAccessibleEvent told(focus, QAccessible::Focus);
    QAccessible::updateAccessibility(&told);
}

} // namespace timer
