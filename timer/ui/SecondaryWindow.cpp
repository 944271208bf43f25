// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/SecondaryWindow.h"

#include "platform/AccessibleWidgets.h"
#include "platform/FocusedButton.h"
#include "platform/Fonts.h"
#include "platform/LayoutColours.h"
#include "platform/ToolWindow.h"
#include "platform/WorkArea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMargins>
#include <QPalette>
#include <QScreen>

namespace timer {

SecondaryWindow::SecondaryWindow(const QString& caption, const QString& name, QSize clientSize,
                                 std::optional<QPoint> firstPosition, QWidget* parent)
    : QWidget(parent, platform::ToolWindowFlags), firstPosition_(firstPosition) {
    platform::giveAccessibleRole(staticMetaObject, QAccessible::Window);
    setWindowTitle(caption);
    setAccessibleName(name);
    setFixedSize(clientSize);
    // The tooltip background, and the labels' text in the colour drawn on it.
    platform::fixColourPair(this, {{QPalette::Window, QPalette::WindowText}},
                            platform::tooltipColours);
    setAutoFillBackground(true);
    setFont(platform::layoutFont(11));
}

void SecondaryWindow::showWindow() {
    if (isVisible())
        return;
    if (lastPosition_)
        move(*lastPosition_);
    else
        move(firstPosition_ ? platform::placeInWorkArea(this, *firstPosition_) : centredPosition());
    show();
}

// The close box hides the window; it is never destroyed before the program ends.
void SecondaryWindow::closeEvent(QCloseEvent* event) {
    hide();
    event->accept();
}

// Escape closes the window as its close box does; Return presses the focused button.
void SecondaryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else if (!platform::pressFocusedButton(this, event))
        QWidget::keyPressEvent(event);
}

// Remembers the place of the frame, where the user may have moved it, for the next show.
void SecondaryWindow::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        lastPosition_ = pos();
    QWidget::hideEvent(event);
}

namespace {

// The widths of a shown top-level widget's frame around its client area; none while the window
// system has not told them.
QMargins frameMarginsOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - outer.left(), client.top() - outer.top(),
            outer.right() - client.right(), outer.bottom() - client.bottom()};
}

// The frame a tool window of this program gets: the window's own once it is known, else that of
// another tool window of the program on the screen (the main window, shown first), which the
// window manager frames alike.
QMargins toolFrameMargins(const QWidget& window) {
    const QMargins own = frameMarginsOf(window);
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() ||
            (other->windowFlags() & Qt::WindowType_Mask) != Qt::Tool)
            continue;
        if (const QMargins margins = frameMarginsOf(*other); !margins.isNull())
            return margins;
    }
    return {};
}

} // namespace

// Centres the outer frame, caption bar and borders included. Where the window system tells a
// frame's margins only once the window is on the screen (X11 window managers set them when they
// frame it), the window's own are not known before its first show, and a move then places the
// client area, which the frame is put around; the frame of the program's other tool windows
// stands for the window's own, and the client area goes where that frame leaves it. Only without
// any frame known is the client area centred.
QPoint SecondaryWindow::centredPosition() {
    winId(); // creates the native window, so the frame margins are known where possible
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect();
    const bool ownFrameKnown = !frameMarginsOf(*this).isNull();
    const QMargins frame = toolFrameMargins(*this);
    const QSize outer = size().grownBy(frame);
    const QPoint frameCorner = desktop.topLeft() + QPoint((desktop.width() - outer.width()) / 2,
                                                          (desktop.height() - outer.height()) / 2);
    return ownFrameKnown ? frameCorner : frameCorner + QPoint(frame.left(), frame.top());
}

} // namespace timer
