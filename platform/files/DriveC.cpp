// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DriveC.h"

#include "platform/files/HostPath.h"

#include "platform/UserFolders.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace platform {

namespace {

// A relative VAROZ_DRIVE_C is taken from the folder the program started in, once: the same
// value always means the same folder for the whole run, and a program started from another
// working directory is given the absolute form (platform/process/ProgramStart.h).
std::filesystem::path absoluteOnce(const std::string& configured) {
    static std::mutex guard;
    static std::string seen;
    static std::filesystem::path absolute;
    const std::lock_guard lock(guard);
    if (configured != seen || absolute.empty()) {
        std::error_code error;
        std::filesystem::path made = std::filesystem::absolute(configured, error);
        // Without a working directory there is nothing to resolve against; the relative form
        // then stays, as every path of the program would.
        absolute = error ? std::filesystem::path(configured) : made.lexically_normal();
        seen = configured;
    }
    return absolute;
}

} // namespace

std::filesystem::path driveCRoot() {
    if (const auto configured = configuredDriveC()) {
        if (configured->front() == '/')
            return *configured;
        return absoluteOnce(*configured);
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "ZUL" / "drive_c";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / ".local" / "share" / "ZUL" / "drive_c";
}

std::filesystem::path hostPathPart(std::string_view part) {
    return std::string(part);
}

} // namespace platform
