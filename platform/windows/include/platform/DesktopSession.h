// How each program presents itself to the desktop. Called first thing in main, before the
// application object is made.
#pragma once

#include <QString>

namespace platform {

// Where QT_QPA_PLATFORM is unset and an X server is there (XWayland on a Wayland session), the
// program runs through X: a Wayland client can neither place its window nor keep it on top nor
// bring it to the front, and the timer does all three. A value the user has set is kept.
// windowClass becomes the class of the program's windows (what a desktop entry's
// StartupWMClass names), and desktopEntryId, where the program has a desktop entry, its id
// without ".desktop" (also the Wayland application id).
void prepareDesktopSession(const QString& windowClass, const QString& desktopEntryId = {});

} // namespace platform
