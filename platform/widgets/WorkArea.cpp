// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WorkArea.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <memory>

namespace platform {

namespace {

const QScreen* screenOf(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QRect workArea(const QWidget* window) {
    const QScreen* screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect();
}

QPoint placeInWorkArea(const QWidget* window, QPoint offset) {
    return workArea(window).topLeft() + offset;
}

void keepPlaceInWorkArea(QWidget* window, QPoint offset) {
    window->move(placeInWorkArea(window, offset));
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    // Where the window was put last; a window somewhere else has been moved by the user.
    auto placed = std::make_shared<QPoint>(window->pos());
    QObject::connect(screen, &QScreen::availableGeometryChanged, window,
                     [window, offset, placed](const QRect& area) {
                         if (window->pos() != *placed)
                             return;
                         window->move(area.topLeft() + offset);
                         *placed = window->pos();
                     });
}

} // namespace platform
