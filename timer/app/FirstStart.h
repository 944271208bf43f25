// SPDX-License-Identifier: GPL-3.0-or-later
// What a timer started from an installed tree (a package's /usr/bin/varoz, or P/bin/varoz after
// `cmake --install --prefix P`) does before its windows: it lays out the user's installation
// folder from that tree, with links to the tree's files (installation/InstallationLayout.h), as
// scripts/install does with copies, unless it was laid out from the same tree before
// (installation/LayoutStamp.h); where the folder is new, it writes the user's autostart entry;
// and while no access password is set, it asks for one (PasswordWindow). A timer that
// runs from the installation folder itself, where scripts/install copied it, has no tree and
// starts as it always has.
#pragma once

#include "installation/InstalledTree.h"
#include "timer/core/TimerCommandLine.h"

#include <optional>

namespace timer {

class PasswordWindow;

// For the running timer and the tree it was installed in, if any. Throws platform::Error when the
// folder cannot be laid out: the timer cannot start without it. A failure to write the
// autostart entry is only shown in the standard error box.
void prepareInstallation(const TimerOptions& options);

// The same for a given tree (none: the timer does not run from one).
void prepareInstallation(const TimerOptions& options,
                         const std::optional<installation::InstalledTree>& tree);

// The password chosen in the window becomes the access password (installation::AccessHash), and
// the window is told once it is stored. A password set meanwhile by another start stays, and
// counts as set. A failure to store it is shown in the standard error box and the window stays.
void storeChosenPassword(PasswordWindow& window);

} // namespace timer
