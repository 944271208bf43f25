// The folder of the user's own where the programs keep what passes between them while they run:
// the endpoints of the running programs and the lock that lets one timer run at a time.
// Whoever can put a file there can switch that lock off or answer for the timer, so the folder
// must be the user's alone: $XDG_RUNTIME_DIR/ZUL when the runtime folder is the user's own with
// mode 0700; otherwise zul-<uid> in $TMPDIR or /tmp, which the programs make themselves with
// mode 0700 and use only while it is a folder (not a link) of the user's. A socket's path must fit
// the system's address of a socket (107 bytes): when it would not, the next, shorter place is
// taken, so that every program of the user finds the same folder.
#pragma once

#include <cstddef>
#include <filesystem>

namespace platform {

// The folder, made when missing, in which names of up to longestName bytes fit a socket's
// address. Throws FolderError naming the folder and why it cannot be used: someone else made
// it, it is a link or no folder, or no place is short enough.
std::filesystem::path userRuntimeFolder(std::size_t longestName);

} // namespace platform
