// SPDX-License-Identifier: GPL-3.0-or-later
// Where a program of the installation finds itself and the user's own settings of the desktop:
// its own program file, from which it finds the installed tree it came with, the folder of the
// user's autostart entries, the timer's own state folder (its log, what its installation folder
// was laid out from), and the drive C: folder when the user has set one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The running program's file, links resolved; empty when the system does not say.
std::filesystem::path ownProgramFile();

// The folder of the entries the desktop starts at login: "$XDG_CONFIG_HOME/autostart", by
// default ~/.config/autostart.
std::filesystem::path autostartFolder();

// The timer's folder of state kept between starts: "$XDG_STATE_HOME/varoz", by default
// ~/.local/state/varoz. Not made here.
std::filesystem::path stateFolder();

// The drive C: folder as the user has set it (VAROZ_DRIVE_C); nothing when the default holds.
std::optional<std::string> configuredDriveC();

} // namespace platform
