// SPDX-License-Identifier: GPL-3.0-or-later
// Drive C: on Windows is the real one: a "C:\..." path is the file itself. VAROZ_DRIVE_C, when
// set, still names a folder that stands for it, as on other systems, so that a test can keep
// its files apart from the machine's.
#include "platform/DriveC.h"

#include "platform/UserFolders.h"
#include "platform/errors/SystemError.h"

namespace platform {

std::filesystem::path driveCRoot() {
    if (const auto configured = configuredDriveC()) {
        std::error_code error;
        const std::filesystem::path folder(wideText(*configured));
        const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
        return error ? folder : absolute.lexically_normal();
    }
    return std::filesystem::path(L"C:\\");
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
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            result /= wideText(part);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return result;
}

} // namespace platform
