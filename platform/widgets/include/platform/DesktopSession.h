// SPDX-License-Identifier: GPL-3.0-or-later
// How each program presents itself to the desktop and reaches its window system. Called first
// thing in main, before the application object is made; tellWindowSystemLimits once it is.
#pragma once

#include <QString>

namespace platform {

// Chooses the window system and keeps a failure to reach one from going unsaid. Where
// QT_QPA_PLATFORM is unset, the program goes through X when an X server is there (XWayland on a
// Wayland session: a Wayland client can neither place its window nor keep it on top nor bring it
// to the front, and the timer does all three), and through Wayland where X cannot be reached;
// without DISPLAY it tries Wayland first. A value the user has set is kept. Qt's fatal message
// (no platform plugin could be loaded or reach its display), with the warnings before it that say
// why, and its word that the connection to the display broke (after which Qt ends the program)
// go to the program log as well as to standard error, as "program: ..." lines.
void prepareWindowSystem(const QString& program);

// prepareWindowSystem, then: windowClass becomes the class of the program's windows (what a
// desktop entry's StartupWMClass names) and the program's name in the log, and desktopEntryId,
// where the program has a desktop entry, its id without ".desktop" (also the Wayland
// application id).
void prepareDesktopSession(const QString& windowClass, const QString& desktopEntryId = {});

// Whether the program runs on Wayland itself (not through XWayland).
bool onWayland();

// On Wayland, says in the program log what Wayland does not let the program do (keep its window
// on top, bring it to the front, place it), so that a user who misses them knows why and what
// to do. Nothing elsewhere.
void tellWindowSystemLimits(const QString& program);

} // namespace platform
