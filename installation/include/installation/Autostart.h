// SPDX-License-Identifier: GPL-3.0-or-later
// The user's autostart entry of the timer (io.zul.VAROZ.desktop in the desktop's autostart
// folder), which starts the timer of the installation folder at login. Written from the tree's
// desktop entry; the user turns it off by deleting it, by switching it off in the desktop's
// settings (an entry with Hidden=true is never written over), or by removeAutostartEntry.
#pragma once

#include "installation/InstalledTree.h"

#include <filesystem>
#include <string_view>

namespace installation {

// Where the entry is.
std::filesystem::path autostartEntryFile();

// Writes the entry for the folder's timer from the tree's desktop entry, header its first line,
// unless an entry switched off is there: false then, true when written. Throws
// platform::FileOpenError when the tree's entry cannot be read, FileCreateError when the entry
// cannot be written.
bool writeAutostartEntry(const InstalledTree& tree, std::string_view header);

// Deletes the entry; false when there was none.
bool removeAutostartEntry();

} // namespace installation
