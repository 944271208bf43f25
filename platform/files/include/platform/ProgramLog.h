// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's own log, "varoz.log" in its state folder ($XDG_STATE_HOME/varoz, by default
// ~/.local/state/varoz): what the timer has to tell and no window can show, such as the recovery
// files it writes at a logout, reaches the user however it was started (from the menu, at login,
// from a shell). One line a message, the local date and time before it. The file stays bounded:
// past LogLimitBytes its older half is dropped, in place, so that whatever else writes into it
// (scripts/run sends the program's output there) goes on writing into the same file. The message
// also goes to standard error, unless standard error is the log itself, where it would stand
// twice.
// The log is only ever a file this program made there, readable and writable by the user alone
// (0600): it is never opened through a link, and nothing that is no regular file with one name
// of the user's own is truncated or written. Such a thing at the log's place (a link to another
// file, a second name of one, a folder, another user's file) is renamed aside, beside it, as
// "varoz.log.YYYY-MM-DD-HHMMSS.set-aside", which moves the name alone and leaves what it leads
// to as it was; a new log begins, and standard error and the new log's first line say so. When
// it cannot be renamed (the folder is not the user's), it is left as it is, standard error says
// so once, and nothing is logged while it stays.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace platform {

inline constexpr std::size_t LogLimitBytes = 256 * 1024;

// Where the log is.
std::filesystem::path logFile();

// Appends the line and a line break to the file, making its folder as needed and setting aside
// what is strange at its place, as above; when the file would grow past limitBytes, its older
// half is dropped first, from the start of a line. False when it could not be written; never
// throws.
bool appendToLog(const std::filesystem::path& file, std::string_view line, std::size_t limitBytes);

// Logs a message: "YYYY-MM-DD HH:MM:SS message" in logFile(), and the message on standard error
// unless that is the same file.
void writeLog(std::string_view message);

} // namespace platform
