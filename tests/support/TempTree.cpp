// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempTree.h"

#include "common/InstallPaths.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testing_support {

namespace {

std::filesystem::path makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varoz-tree-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, and
    // pattern is the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

void writeProgram(const std::filesystem::path& path, std::string_view name) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n# stands for " << name << "\n";
    // A stream creates files without execute rights; they are added here as mode 0755, after the
    // temporary stream has closed the file.
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                  std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                  std::filesystem::perms::others_exec);
}

void copyFrom(const std::filesystem::path& source, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(source, path);
}

} // namespace

TempTree::TempTree() : root_(makeTemporaryFolder()), tree_(root_ / "usr") {
    const std::filesystem::path sources = std::filesystem::path(VAROZ_SOURCE_DIR) / "data";
    writeProgram(tree_.timerProgram(), "varoz");
    writeProgram(tree_.reportProgram(), "varoz-report");
    writeProgram(tree_.uninstallerProgram(), "Quorp");
    for (const std::string_view sound : common::install::Sounds) {
        const std::string name(sound.substr(sound.rfind('\\') + 1));
        copyFrom(sources / "sounds" / name, tree_.sound(name));
    }
    copyFrom(sources / "ReadMe.txt", tree_.readMe());
    // The desktop entry as the build configures it.
    copyFrom(std::filesystem::path(VAROZ_BINARY_DIR) / "data" / "io.zul.VAROZ.desktop",
             tree_.desktopEntry("io.zul.VAROZ"));
}

TempTree::~TempTree() {
    // With an error code remove_all reports failure instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string folderListing(const std::filesystem::path& folder) {
    // Directory order is unspecified; the set sorts the lines so that two listings can be
    // compared.
    std::set<std::string> lines;
    std::error_code error;
    // A folder that cannot be opened gives the end iterator at once, hence an empty listing.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // symlink_status does not follow links, so even a dangling one is listed with its target
        // and never reaches file_size, which would throw on it.
        const auto status = entry->symlink_status();
        std::string line = entry->path().filename().string();
        if (std::filesystem::is_symlink(status))
            line += " -> " + std::filesystem::read_symlink(entry->path()).string();
        else if (std::filesystem::is_directory(status))
            line += "/";
        else
            line += " " + std::to_string(entry->file_size());
        lines.insert(line);
    }
    std::string listing;
    for (const std::string& line : lines)
        listing += line + "\n";
    return listing;
}

} // namespace testing_support
