/*
 * Turns Windows paths on drive C into host paths: the environment picks the drive's root folder
 * anew at each call, and the path's parts are appended to it.
 */
#include "platform/DriveC.h"

#include <cstdlib>

namespace platform {

std::filesystem::path driveCRoot() {
    if (const char* configured = std::getenv("VAROZ_DRIVE_C"); configured && *configured)
        return configured;
    // A relative value is passed over, and HOME decides instead.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::filesystem::path(data) / "ZUL" / "drive_c";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / ".local" / "share" / "ZUL" / "drive_c";
}

std::optional<std::filesystem::path> hostPath(std::string_view windowsPath) {
    if (windowsPath.size() < 3 || (windowsPath[0] != 'C' && windowsPath[0] != 'c') ||
        windowsPath[1] != ':' || (windowsPath[2] != '\\' && windowsPath[2] != '/'))
        return std::nullopt;

    std::filesystem::path result = driveCRoot();
    std::string_view rest = windowsPath.substr(3);
    while (!rest.empty()) {
        const auto end = rest.find_first_of("\\/");
        const std::string_view part = rest.substr(0, end);
        // Refused even where it would stay inside the drive, so no result climbs above the root by
        // name.
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            result /= std::string(part);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return result;
}

} // namespace platform
