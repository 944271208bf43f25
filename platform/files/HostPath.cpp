// SPDX-License-Identifier: GPL-3.0-or-later
// A Windows path of drive C: as a path of the host, the same on every system: the parts under
// drive C:'s root, never above it.
#include "platform/DriveC.h"

#include "platform/files/HostPath.h"

namespace platform {

std::optional<std::filesystem::path> hostPath(std::string_view windowsPath) {
    if (windowsPath.size() < 3 || (windowsPath[0] != 'C' && windowsPath[0] != 'c') ||
        windowsPath[1] != ':' || (windowsPath[2] != '\\' && windowsPath[2] != '/'))
        return std::nullopt;

    std::filesystem::path result = driveCRoot();
    std::string_view rest = windowsPath.substr(3);
    while (!rest.empty()) {
        const auto end = rest.find_first_of("\\/");
        const std::string_view part = rest.substr(0, end);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            result /= hostPathPart(part);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return result;
}

} // namespace platform
