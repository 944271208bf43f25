// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/InstalledTree.h"

#include "installation/InstallDirs.h"
#include "platform/InstallFiles.h"

#include <string>

namespace installation {

namespace {

std::filesystem::path in(const std::filesystem::path& prefix, std::string_view folder,
                         std::string_view name) {
    // folder must be relative: joining an absolute path would replace prefix instead of extending
    // it.
    return prefix / std::string(folder) / std::string(name);
}

} // namespace

std::optional<InstalledTree> InstalledTree::around(const std::filesystem::path& programFile,
                                                   Place place) {
    if (programFile.empty())
        return std::nullopt;
    const std::string_view up =
        place == Place::Programs ? dirs::ProgramsToPrefix : dirs::HelpersToPrefix;
    // Normalising works on the text of the path alone and follows no links.
    std::filesystem::path prefix = (programFile.parent_path() / std::string(up)).lexically_normal();
    // "bin/.." normalises to a folder name with a separator after it.
    if (!prefix.has_filename())
        prefix = prefix.parent_path();
    InstalledTree tree(std::move(prefix));
    // Without its data folder it is no tree of ours: the program was copied or built elsewhere.
    if (!platform::isHostFolder(tree.prefix_ / std::string(dirs::Data)))
        return std::nullopt;
    return tree;
}

std::filesystem::path InstalledTree::timerProgram() const {
    return in(prefix_, dirs::Programs, "varoz");
}

std::filesystem::path InstalledTree::reportProgram() const {
    return in(prefix_, dirs::Programs, "varoz-report");
}

std::filesystem::path InstalledTree::uninstallerProgram() const {
    return in(prefix_, dirs::Helpers, "Quorp");
}

std::filesystem::path InstalledTree::sound(std::string_view name) const {
    return in(prefix_, dirs::Data, "sounds") / std::string(name);
}

std::filesystem::path InstalledTree::readMe() const {
    return in(prefix_, dirs::Data, "ReadMe.txt");
}

std::filesystem::path InstalledTree::desktopEntry(std::string_view id) const {
    // id comes without the file ending, which is added here.
    return in(prefix_, dirs::Applications, std::string(id) + ".desktop");
}

} // namespace installation
