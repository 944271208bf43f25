// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/Autostart.h"

#include "common/Identity.h"
#include "common/InstallPaths.h"
#include "installation/AutostartEntry.h"
#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "platform/InstallFiles.h"
#include "platform/UserFolders.h"

#include <cerrno>

namespace installation {

namespace {

// Until common/Identity.h is in: common::identity::DesktopId.
constexpr std::string_view TimerDesktopId = common::identity::DesktopId;

// A desktop entry is a few hundred bytes; anything much larger is not one.
constexpr std::size_t MaxEntryBytes = 64 * 1024;

} // namespace

std::filesystem::path autostartEntryFile() {
    return platform::autostartFolder() / (std::string(TimerDesktopId) + ".desktop");
}

bool writeAutostartEntry(const InstalledTree& tree, std::string_view header) {
    const std::filesystem::path file = autostartEntryFile();
    // An entry with a "Hidden=true" line is left untouched and the answer is false, so writing
    // again does not undo a switched-off autostart.
    if (platform::isHostFile(file) && switchedOff(platform::readHostFile(file, MaxEntryBytes)))
        return false;
    const std::string source =
        platform::readHostFile(tree.desktopEntry(TimerDesktopId), MaxEntryBytes);
    // The source and the program's path are both settled before replaceHostFile, so a failure in
    // either leaves the entry in place as it was.
    const auto program = platform::hostPath(common::install::TimerProgram);
    if (!program)
        throw platform::FileCreateError(common::install::TimerProgram,
                                        platform::reasonText(ENOENT));
    platform::replaceHostFile(
        file, autostartEntry(source, header, program->string(), platform::configuredDriveC()));
    return true;
}

bool removeAutostartEntry() {
    return platform::removeHostFile(autostartEntryFile());
}

} // namespace installation
