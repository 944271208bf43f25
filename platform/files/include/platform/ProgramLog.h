// The timer's own log, "varoz.log" in its state folder ($XDG_STATE_HOME/varoz, by default
// ~/.local/state/varoz): what the timer has to tell and no window can show, such as the recovery
// files it writes at a logout, reaches the user however it was started (from the menu, at login,
// from a shell). One line a message, the local date and time before it. The file stays bounded:
// past LogLimitBytes its older half is dropped, in place, so that whatever else writes into it
// (scripts/run sends the program's output there) goes on writing into the same file. The message
// also goes to standard error, unless standard error is the log itself, where it would stand
// twice.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace platform {

inline constexpr std::size_t LogLimitBytes = 256 * 1024;

// Where the log is.
std::filesystem::path logFile();

// Appends the line and a line break to the file, making its folder as needed; when the file
// would grow past limitBytes, its older half is dropped first, from the start of a line. False
// when it could not be written; never throws.
bool appendToLog(const std::filesystem::path& file, std::string_view line, std::size_t limitBytes);

// Logs a message: "YYYY-MM-DD HH:MM:SS message" in logFile(), and the message on standard error
// unless that is the same file.
void writeLog(std::string_view message);

} // namespace platform
