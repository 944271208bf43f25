// SPDX-License-Identifier: GPL-3.0-or-later
// A tree that `cmake --install` laid out under a prefix (a package's /usr, or any --prefix P):
// the programs, the helpers, the sounds, ReadMe.txt and the desktop entries, found by their
// places in it. A program of the tree finds the tree from its own file, so any prefix works.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace installation {

class InstalledTree {
public:
    // Which folder of the tree a program runs from.
    enum class Place { Programs, Helpers };

    explicit InstalledTree(std::filesystem::path prefix) : prefix_(std::move(prefix)) {}

    // The tree of a program at that place; nothing when the program does not run from one (a
    // build folder, or the installation folder where scripts/install copied it).
    static std::optional<InstalledTree> around(const std::filesystem::path& programFile,
                                               Place place);

    const std::filesystem::path& prefix() const { return prefix_; }
    std::filesystem::path timerProgram() const;
    std::filesystem::path reportProgram() const;
    std::filesystem::path uninstallerProgram() const;
    // A sound by its file name ("msetv.wav").
    std::filesystem::path sound(std::string_view name) const;
    std::filesystem::path readMe() const;
    // A desktop entry by its id without ".desktop".
    std::filesystem::path desktopEntry(std::string_view id) const;

private:
    std::filesystem::path prefix_;
};

} // namespace installation
