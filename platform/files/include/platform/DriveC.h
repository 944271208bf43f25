// SPDX-License-Identifier: GPL-3.0-or-later
// The programs name every file by its Windows full path ("C:\Program Files\ZUL\VAROZ\mhf.his")
// and show that path in their messages. This maps such a path onto the host folder that stands
// for drive C:. The folder is the one setting of the platform layer: the environment variable
// VAROZ_DRIVE_C, or by default "$XDG_DATA_HOME/ZUL/drive_c" (~/.local/share/ZUL/drive_c).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The environment variable that names the drive C: folder; a program started by these programs
// gets it with the folder they use.
inline constexpr char DriveCVariable[] = "VAROZ_DRIVE_C";

// The host folder that stands for drive C:, always absolute: a relative VAROZ_DRIVE_C is taken
// from the working directory the first time it is read, and that folder stays the drive C:
// folder for as long as the variable keeps that value.
std::filesystem::path driveCRoot();

// The host path of a "C:\..." path (drive letter in either case, '\' or '/' as separators).
// Empty when the path names another drive, is relative, or has a ".." component, so nothing
// outside the drive C: folder is reachable through it.
std::optional<std::filesystem::path> hostPath(std::string_view windowsPath);

} // namespace platform
