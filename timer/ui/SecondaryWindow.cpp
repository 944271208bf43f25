#include "SecondaryWindow.h"

#include "platform/AccessibleWidgets.h"
#include "platform/FocusedButton.h"
#include "platform/Fonts.h"
#include "platform/LayoutColours.h"
#include "platform/ToolWindow.h"
#include "platform/WorkArea.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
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

// Centres the outer frame. The frame's size is known once the native window exists and the
// window system has told its margins; where it tells them only after the first show, the client
// size stands for the outer size and the window lands off centre by the width of the frame.
QPoint SecondaryWindow::centredPosition() {
    winId(); // creates the native window, so the frame margins are known where possible
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect();
    const QSize outer = frameGeometry().size();
    return desktop.topLeft() +
           QPoint((desktop.width() - outer.width()) / 2, (desktop.height() - outer.height()) / 2);
}

} // namespace timer
