// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures built into the timer (timer.qrc): its icon ":/icons/varoz.ppm" and the main
// window's picture, ":/icons/image1.pam" and the same drawn for twice the pixels,
// ":/icons/image1@2x.pam". The resources live in a static library, so they are registered here,
// on first use, before anything loads them.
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

// The main window's picture, 54 x 37 pixels of the layout, drawn for a screen of that device
// pixel ratio: the picture itself at 1 and below, the one drawn for 2 at 2, and that one scaled
// smoothly to the screen's pixels between and above, so that no scale draws it soft or blocky.
QPixmap mainWindowPicture(qreal devicePixelRatio = 1);

// A binary PPM as data/icons/make-icons.sh writes the icon: "P6", the width, the height and
// 255, separated by whitespace, one whitespace character, then the rows of 8-bit RGB, nothing
// after. A null image for anything else.
QImage imageFromPpm(const QByteArray& file);

// A PAM as make-icons.sh writes the pictures with an alpha channel: "P7", then the header lines
// "WIDTH", "HEIGHT", "DEPTH 4", "MAXVAL 255", "TUPLTYPE RGB_ALPHA" and "ENDHDR", then the rows of
// 8-bit RGB and alpha (not premultiplied), nothing after. A null image for anything else.
QImage imageFromPam(const QByteArray& file);

} // namespace timer
