// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the programs start another program, for the process service's two ways in
// (RunAndWait.h, StartDetached.h): no shell in between; this program's environment with the
// drive C: folder as an absolute path, so that the started program finds the same folder from
// any working directory; no open file but the standard streams; every signal at its default and
// none blocked. posix_spawn reports a failed chdir or exec as its result, so a program that
// cannot start is told apart from one that starts and fails.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::process {

// How the started program stays tied to this one.
enum class Tie {
    // This program's child: the start returns once it has ended (its exit status is not read).
    Awaited,
    // The same, with this thread's Qt event loop running until it has ended. An event loop
    // asked to end meanwhile (the application's exit) does not end the wait: the rest of it is
    // blocked.
    AwaitedWhileEventLoopRuns,
    // A session of its own, /dev/null for its standard streams (so that a caller reading this
    // program's output is not kept waiting by it), and never this program's child for long: a
    // child in between starts it and ends at once, so it leaves no zombie behind.
    Detached,
};

// Starts program (a host path) with the arguments after its name, in workingDirectory (none:
// this program's). False, with nothing reported, when it could not be started.
bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::optional<std::filesystem::path>& workingDirectory, Tie tie);

// Starts program as an awaited one and returns at once with its process id, which the caller
// waits for (awaitEnd); nothing when it could not be started.
std::optional<pid_t> startChild(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments,
                                const std::optional<std::filesystem::path>& workingDirectory);

// Waits until the child has ended and reaps it.
void awaitEnd(pid_t child);

} // namespace platform::process
