// SPDX-License-Identifier: GPL-3.0-or-later
// varoz-lay-out: lays out the installation folder "C:\Program Files\ZUL\VAROZ\" (on the drive C:
// folder, VAROZ_DRIVE_C) from the tree this program was installed in, with the same code that a
// timer started from an installed tree runs at its first start. scripts/install runs it from the
// tree it has just installed with `cmake --install`:
//
//   varoz-lay-out [--copy] [--autostart | --no-autostart]
//     --copy          copies of the programs, sounds and ReadMe.txt, replacing the old ones
//                     (without it: links to the tree's files)
//     --autostart     writes the autostart entry, unless one switched off is there
//     --no-autostart  removes the autostart entry
//
// Data files are made only for a new installation, readable and writable by the user alone
// (0600), and one that exists is never written. Exit code 0 when all is laid out, 1 with the
// reason on stderr when not, 2 for bad arguments.
#include "installation/Autostart.h"
#include "installation/InstallationLayout.h"
#include "installation/InstalledTree.h"
#include "platform/UserFolders.h"

#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv) {
    auto placement = installation::Placement::Links;
    enum class Autostart { Keep, Write, Remove } autostart = Autostart::Keep;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--copy") {
            placement = installation::Placement::Copies;
        } else if (argument == "--autostart") {
            autostart = Autostart::Write;
        } else if (argument == "--no-autostart") {
            autostart = Autostart::Remove;
        } else {
            std::fprintf(stderr,
                         "varoz-lay-out: unknown argument '%s'\n"
                         "usage: varoz-lay-out [--copy] [--autostart | --no-autostart]\n",
                         argv[i]);
            return 2;
        }
    }

    const auto tree = installation::InstalledTree::around(
        platform::ownProgramFile(), installation::InstalledTree::Place::Helpers);
    if (!tree) {
        std::fprintf(stderr, "varoz-lay-out: not installed in a tree of `cmake --install`\n");
        return 1;
    }
    try {
        installation::layOut(*tree, placement);
        if (autostart == Autostart::Write)
            installation::writeAutostartEntry(
                *tree, "# Written by VAROZ's scripts/install; its scripts/uninstall removes it.");
        else if (autostart == Autostart::Remove)
            installation::removeAutostartEntry();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "varoz-lay-out: %s\n", error.what());
        return 1;
    }
    return 0;
}
