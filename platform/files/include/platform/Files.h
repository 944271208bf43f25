// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and writes by Windows full path, with the messages the user sees on failure.
// A save never leaves a half-written file: it writes a temporary file in the same folder,
// flushes and syncs it, and renames it over the old one; a temporary file left behind by a saver
// that was killed is removed by the next save of the same file. While a file is read it cannot be
// saved by another program, and while it is saved nobody else can read or save it (advisory
// locks, so that two copies of the timer do not interleave).
// Only regular files are data: a folder, a named pipe, a device or a socket at a data file's
// path is refused with its reason, and nothing ever waits on one. A data file that is a link (to
// keep it in a synced folder, say) is read through the link; a save replaces the regular file of
// the user's own that the link leads to, beside it, and keeps the link.
// Every file a save puts in place is readable and writable by the user alone (0600), from the
// making of its temporary file on: the histories, the settings and the recovery files hold the
// user's work, and a home folder open to others (0755) must not show it to them.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace platform {

// All bytes of the file. Throws FileOpenError naming the path as given. When maxBytes is
// exceeded, throws CapacityError without reading the file. A save in progress makes the read
// fail at once ("Resource temporarily unavailable"), or, with waitForSave, only when the save
// still runs after that long ("The file is busy: another program is saving it").
std::string readWholeFile(std::string_view windowsPath, std::size_t maxBytes,
                          std::chrono::milliseconds waitForSave = {});

// Replaces the file's content with bytes. Throws FileCreateError when the file cannot be
// created or opened for writing, WriteError when not all bytes reach the disk; in both cases
// the old file is left whole.
void writeWholeFile(std::string_view windowsPath, std::string_view bytes);

// Throws the FileCreateError that a save of the file would throw before writing anything (the
// file is no regular file of the user's own, a link leads nowhere or to another user's file,
// its folder cannot be written); returns when a save could go ahead.
void checkSavable(std::string_view windowsPath);

// Whether a file (or anything else) is at that path.
bool fileExists(std::string_view windowsPath);

// Deletes a file; false when it could not be deleted. Never throws.
bool deleteFile(std::string_view windowsPath);

} // namespace platform
