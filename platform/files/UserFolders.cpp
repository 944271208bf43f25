// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserFolders.h"

#include "platform/DriveC.h"

#include <cstdlib>
#include <system_error>

namespace platform {

std::filesystem::path ownProgramFile() {
    std::error_code error;
    std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : file;
}

std::filesystem::path autostartFolder() {
    // An unset, empty or relative value is passed over: with "conf" the result is the folder under
    // HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::filesystem::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / ".config" / "autostart";
}

std::filesystem::path stateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::filesystem::path(state) / "varoz";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / ".local" / "state" / "varoz";
}

std::optional<std::string> configuredDriveC() {
    // An empty variable counts as unset. A relative value is returned as it stands, where
    // driveCRoot() would make it absolute.
    if (const char* configured = std::getenv(DriveCVariable); configured && *configured)
        return std::string(configured);
    return std::nullopt;
}

} // namespace platform
