// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/LayoutStamp.h"

#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "platform/InstallFiles.h"
#include "platform/UserFolders.h"

namespace installation {

namespace {

// A stamp is a few hundred bytes; anything much larger is not one.
constexpr std::size_t MaxStampBytes = 16 * 1024;

std::string keptStamp() {
    try {
        return platform::readHostFile(layoutStampFile(), MaxStampBytes);
    } catch (const platform::Error&) {
        return {};
    }
}

void keepStamp(const std::string& stamp) {
    try {
        platform::replaceHostFile(layoutStampFile(), stamp);
    } catch (const platform::Error&) {
        // The next start lays the folder out again, which changes nothing that is in place.
    }
}

} // namespace

std::filesystem::path layoutStampFile() {
    return platform::stateFolder() / "layout.stamp";
}

std::string layoutStamp(const InstalledTree& tree) {
    const auto folder = platform::hostPath(Folder);
    return "folder " + (folder ? folder->string() : std::string()) + "\ntree " +
           tree.prefix().string() + "\ntimer " + platform::fileIdentity(tree.timerProgram()) + "\n";
}

LayoutResult layOutUnlessUnchanged(const InstalledTree& tree) {
    // Taken before the layout: a tree replaced meanwhile is looked at again at the next start.
    const std::string stamp = layoutStamp(tree);
    if (keptStamp() == stamp && holdsEveryPiece(tree))
        return {};
    const LayoutResult result = layOut(tree, Placement::Links);
    keepStamp(stamp);
    return result;
}

} // namespace installation
