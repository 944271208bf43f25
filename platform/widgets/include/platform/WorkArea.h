// SPDX-License-Identifier: GPL-3.0-or-later
// Where the windows take their places: in the desktop's work area, the screen less the panels
// the desktop keeps along its edges, so that a panel at the top or the left covers no window.
// A place is an offset of the window's outer top-left corner (frame included) from the work
// area's top-left corner; on a screen without panels it is a place on the screen.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace platform {

// The work area of the screen the window is on (the primary screen before it is shown); empty
// where there is no screen at all.
QRect workArea(const QWidget* window);

// The point at offset from the work area's top-left corner.
QPoint placeInWorkArea(const QWidget* window, QPoint offset);

// Moves the window to offset in its work area, and again whenever the work area changes (a
// panel that starts after the program, or that moves) for as long as the window is where it was
// put: once the user has moved it, it stays where the user left it.
void keepPlaceInWorkArea(QWidget* window, QPoint offset);

} // namespace platform
