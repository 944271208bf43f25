// SPDX-License-Identifier: GPL-3.0-or-later
// Drive C: on Windows is the real one: a "C:\..." path is the file itself. VAROZ_DRIVE_C, when
// set, still names a folder that stands for it, as on other systems, so that a test can keep
// its files apart from the machine's.
#include "platform/DriveC.h"

#include "platform/files/HostPath.h"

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

std::filesystem::path hostPathPart(std::string_view part) {
    return wideText(part);
}

} // namespace platform
