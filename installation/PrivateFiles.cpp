// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/PrivateFiles.h"

#include "common/Identity.h"
#include "common/InstallPaths.h"
#include "installation/InstallationLayout.h"
#include "platform/DriveC.h"
#include "platform/InstallFiles.h"
#include "platform/ProgramLog.h"

#include <array>
#include <string_view>

namespace installation {

namespace {

namespace install = common::install;

// The files of the folder that hold the user's work or guard it, by their full paths.
constexpr std::array<std::string_view, 5> PrivateFiles = {
    install::DayHistoryFile,    install::AllTimeHistoryFile, install::SettingsFile,
    install::CleanTemplateFile, install::AccessHashFile,
};

// What a recovery file's name ends with (the data file's name, when it was kept, and ".recovered").
constexpr std::string_view RecoverySuffix = ".recovered";

std::string_view fileName(std::string_view windowsPath) {
    return windowsPath.substr(windowsPath.rfind('\\') + 1);
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

} // namespace

// On Windows the files have no mode to tighten: who may read and write them is the access list
// that the installer gives the data files, which the programs leave as it is, and the log lives
// under the user's own %LOCALAPPDATA%. makeOwnerOnly changes nothing there, so this finds
// nothing to do and logs nothing.
std::vector<std::string> keepFilesPrivate() {
    std::vector<std::string> tightened;
    const auto tighten = [&](std::string_view windowsPath, std::string_view name) {
        const auto path = platform::hostPath(windowsPath);
        if (path && platform::makeOwnerOnly(*path, platform::Links::Follow))
            tightened.emplace_back(name);
    };
    for (const std::string_view file : PrivateFiles)
        tighten(file, fileName(file));
    for (const std::string& name : platform::namesEndingWith(Folder, RecoverySuffix))
        tighten(std::string(Folder) + "\\" + name, name);
    const std::filesystem::path log = platform::logFile();
    if (platform::makeOwnerOnly(log, platform::Links::Refuse))
        tightened.push_back(log.filename().string());
    if (!tightened.empty())
        platform::writeLog(std::string(common::identity::TimerTitle) + ": " + listed(tightened) +
                           (tightened.size() == 1 ? " was" : " were") +
                           " readable by other users; now only this user may read or write " +
                           (tightened.size() == 1 ? "it" : "them") + " (mode 0600).");
    return tightened;
}

} // namespace installation
