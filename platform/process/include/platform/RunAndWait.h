// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program and waiting until it has ended, as the timer's "U" button starts the
// uninstaller. The program is named by a Windows command line: a quoted full path on drive C:,
// which the drive C: mapping turns into a host path, and parameters split by the Windows rules.
// The wait either blocks the calling thread, so that nothing else runs on it until the program
// has ended, or runs the thread's Qt event loop meanwhile; what that loop then handles is the
// caller's to choose (the timer drops input and takes no request while its uninstaller asks).
// Either way the call returns only once the program has ended.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A double quote, the path, a double quote and one blank, then the parameters; cut to its first
// 255 characters.
std::string buildCommandLine(std::string_view programPath, std::string_view parameters);

// The path up to and including its last backslash or colon; empty when it has neither.
std::string workingDirectoryOf(std::string_view programPath);

// The arguments of a command line by the Windows rules. The first one, the program, ends at the
// closing double quote when it starts with one, otherwise at the first blank or tab. In the
// others blanks and tabs separate, double quotes group, backslashes are literal unless a double
// quote follows them: 2n backslashes and a quote give n backslashes and toggle the grouping,
// 2n+1 backslashes and a quote give n backslashes and a literal quote.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// What the calling thread does until the started program has ended.
enum class WhileWaiting {
    Blocked,       // nothing: the thread waits in the system
    EventLoopRuns, // its Qt event loop runs: windows paint, sockets and timers are served
};

// Starts the program with the command line and working directory built as above, as
// platform/process/ProgramStart.h says (this program's environment, no other open file), and waits
// until it has ended. True when it was started (it has then also ended); false, with nothing
// reported, when it could not be started. Its exit status is not read. With
// WhileWaiting::EventLoopRuns, an event loop asked to end meanwhile (the application's exit) does
// not end the wait: the rest of it is blocked.
bool runAndWait(std::string_view programPath, std::string_view parameters,
                WhileWaiting whileWaiting = WhileWaiting::Blocked);

} // namespace platform
