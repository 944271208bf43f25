// The pictures built into the timer (timer.qrc): its icon ":/icons/varoz.png" and the main
// window's picture ":/icons/image1.png". The resources live in a static library, so they are
// registered here, on first use, before anything loads them.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace timer {

// Registers the built-in pictures; safe to call any number of times.
void initTimerResources();

// The timer's icon, for its windows.
QIcon timerIcon();

// The main window's picture.
QPixmap mainWindowPicture();

} // namespace timer
