// The pictures built into the timer (timer.qrc): its icon ":/icons/varoz.ppm" and the main
// window's picture ":/icons/image1.ppm". The resources live in a static library, so they are
// registered here, on first use, before anything loads them.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace timer {

// Registers the built-in pictures; safe to call any number of times.
void initTimerResources();

// The timer's icon, for its windows; none on Wayland itself (DesktopSession), whose title bars
// Qt draws.
QIcon timerIcon();

// The main window's picture.
QPixmap mainWindowPicture();

// A binary PPM as install/icons/make-icons.sh writes the built-in pictures: "P6", the width,
// the height and 255, separated by whitespace, one whitespace character, then the rows of
// 8-bit RGB, nothing after. A null image for anything else.
QImage imageFromPpm(const QByteArray& file);

} // namespace timer
