// Starting another program that lives on by itself: the timer's menu starts the history report,
// and the command line starts the timer when none runs. No shell in between; the program gets
// this program's environment (with an absolute drive C: folder), a session of its own, every
// signal at its default, /dev/null for its standard streams (so that a caller reading this
// program's output is not kept waiting by it) and no other open file. Its end is not awaited
// and it is never this program's child for long, so it leaves no zombie behind.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Starts the program with no arguments in the given working directory. False, with nothing
// reported, when it could not be started.
bool startDetached(const std::filesystem::path& program,
                   const std::filesystem::path& workingDirectory);

// Starts the program named by a "C:\..." path, in its own folder.
bool startDetached(std::string_view windowsProgramPath);

// The file of the program that runs now.
std::filesystem::path ownProgram();

} // namespace platform
