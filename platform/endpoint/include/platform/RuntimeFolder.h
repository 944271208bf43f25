// SPDX-License-Identifier: GPL-3.0-or-later
// The folder of the user's own where the programs keep what passes between them while they run:
// the endpoints of the running programs and the lock that lets one timer run at a time.
// Whoever can put a file there can switch that lock off or answer for the timer, so the folder
// must be the user's alone, and a place that is not is passed over for the next:
//   $XDG_RUNTIME_DIR/ZUL, when the runtime folder is the user's own with mode 0700;
//   zul-<uid> in $TMPDIR, or in /tmp without TMPDIR;
//   .local/state/ZUL/run-<host> in the user's home, which no other user can make.
// The programs make the folder with mode 0700 and use it only while it is a folder (not a link)
// of the user's. A socket's path must fit the system's address of a socket (107 bytes): a place
// where it would not is passed over too (zul-<uid> in /tmp stands in for a deep TMPDIR's). Every
// program of the user takes the same place, as each finds the places in the same state. The
// home's place is named after the computer, as a home may be shared between computers whose
// programs cannot reach each other's sockets.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace platform {

// The folder, made when missing, in which names of up to longestName bytes fit a socket's
// address: the first place that is, or is made, the user's own private folder. Throws
// FolderError naming the last place and why it cannot be used (someone else made it, it is a
// link or no folder, no place is short enough).
std::filesystem::path userRuntimeFolder(std::size_t longestName);

// The places, in their order, that are the user's own private folders already, with names of up
// to longestName bytes fitting: where the programs of the user may be found. None is made.
std::vector<std::filesystem::path> existingRuntimeFolders(std::size_t longestName);

} // namespace platform
