// SPDX-License-Identifier: GPL-3.0-or-later
// What the installation folder was last laid out from by a timer started from an installed tree,
// so that the next start from the same tree leaves the folder alone instead of looking at each
// of its links again: the folder, the tree's prefix and the tree's timer program by its identity
// on disk (device, inode, size, times of change). An upgrade of the package or a new
// `cmake --install` replaces that program and so changes the stamp; with links, nothing else of
// the tree can need a new layout without a new timer program, which names the pieces. The stamp
// is kept in the user's state folder, apart from the installation folder that the uninstaller
// empties.
#pragma once

#include "installation/InstallationLayout.h"
#include "installation/InstalledTree.h"

#include <filesystem>
#include <string>

namespace installation {

// Where the stamp is kept.
std::filesystem::path layoutStampFile();

// The stamp of a layout of the folder from the tree, as text.
std::string layoutStamp(const InstalledTree& tree);

// Lays out the folder from the tree with links (layOut), unless it was laid out from this same
// tree before and something is still at the place of every program, sound and ReadMe.txt: then
// nothing of the folder is read or written, and it is no new installation. The stamp is kept
// once the layout is done; one that cannot be kept only means that the next start looks again.
// Throws what layOut throws.
LayoutResult layOutUnlessUnchanged(const InstalledTree& tree);

} // namespace installation
