// SPDX-License-Identifier: GPL-3.0-or-later
// What the installation folder "C:\Program Files\ZUL\VAROZ\" holds and how it is laid out from
// an installed tree: the programs under the names "VAROZ.exe", "Quorp.exe" and "varoz-report",
// the ten sounds, "ReadMe.txt", and the data files a new installation starts with ("mcfft.his",
// "mhf.his", "mhfai.his", "mofft.opt"). scripts/install lays it out with copies, through
// varoz-lay-out; a timer started from an installed tree lays it out with links to the tree's
// files, so that an update of the tree updates every user's folder. Data files are made only in
// a new installation, readable and writable by the user alone (0600), and a data file that
// exists is never written again, whatever the placement.
#pragma once

#include "installation/InstalledTree.h"

#include <string_view>

namespace installation {

// The installation folder itself.
inline constexpr std::string_view Folder = "C:\\Program Files\\ZUL\\VAROZ";

// How the tree's programs, sounds and ReadMe.txt get into the folder.
enum class Placement {
    // Copies, each replacing whatever was there: an update puts the new files in place.
    Copies,
    // Links to the tree's files, made where a file is missing or a link names another file.
    // Files the folder holds otherwise (copies of an earlier scripts/install) stay as they are.
    Links,
};

struct LayoutResult {
    // The folder had no timer program before: a new installation (first start, after the
    // uninstaller removed its files, or after a first layout that did not get to its end).
    bool newInstallation = false;
};

// Lays out the folder from the tree. Every file of the tree is checked before anything is
// written, and each file appears whole or not at all; the timer program comes last, so a folder
// with it has all the rest. A new installation gets the data files that are missing; an
// installation that has its timer program gets what is missing of the programs, sounds and
// ReadMe.txt, and never a data file: one that is missing there was lost, and the timer's start-up
// says so rather than starting over on a new file. Throws platform::FileOpenError for a file
// missing from the tree, FileCreateError or WriteError when the folder or a file cannot be made.
LayoutResult layOut(const InstalledTree& tree, Placement placement);

// Whether something is at the place of each of the programs, sounds and ReadMe.txt in the
// folder, whatever it is.
bool holdsEveryPiece(const InstalledTree& tree);

} // namespace installation
