// Starting another program and waiting until it has ended, as the timer's "U" button starts the
// uninstaller. The program is named by a Windows command line: a quoted full path on drive C:,
// which the drive C: mapping turns into a host path, and parameters split by the Windows rules.
// The wait blocks the calling thread: nothing else runs on it until the program has ended.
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

// Starts the program with the command line and working directory built as above, as
// platform/process/ProgramStart.h says (this program's environment, no other open file), and waits
// until it has ended. True when it was started (it has then also ended); false, with nothing
// reported, when it could not be started. Its exit status is not read.
bool runAndWait(std::string_view programPath, std::string_view parameters);

} // namespace platform
