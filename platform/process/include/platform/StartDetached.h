// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program that lives on by itself: the timer's menu starts the history report,
// and the command line starts the timer when none runs. It gets a session of its own and
// /dev/null for its standard streams, as platform/process/ProgramStart.h says with what
// every started program gets. Its end is not awaited, and it leaves no zombie behind.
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

} // namespace platform
