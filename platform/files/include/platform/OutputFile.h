// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file that the user named by its host path, as the report's exports do. The path is
// opened as a shell's redirection would reach it, and the system's protection of links in
// shared folders is kept even where the system has it switched off:
// - a regular file is replaced whole, through a temporary file beside it that is renamed over
//   it once complete, so a failure leaves the old file or none, never a part; a link of the
//   user's own (or of the folder's owner) to a regular file has the file it leads to replaced
//   beside it, and stays a link;
// - anything else (a device such as /dev/null, a named pipe, a terminal, /dev/stdout) is
//   written in place, as there is nothing to replace: a device node is never swapped for a file;
// - a link that another user put into a shared folder (sticky and writable by everyone, as
//   /tmp) is refused, and so is a link that leads nowhere: following either would let another
//   user choose which file is written.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Why an output file could not be written: the reason alone, for a message that names the file
// as the user gave it.
class OutputFileError : public std::runtime_error {
public:
    // Whether the file could not be opened or made, or its bytes could not be written.
    enum class Step { Create, Write };
    OutputFileError(Step step, const std::string& reason)
        : std::runtime_error(reason), step_(step) {}
    Step step() const { return step_; }

private:
    Step step_;
};

// Writes bytes to the file at path as described above. Throws OutputFileError.
void writeOutputFile(const std::filesystem::path& path, std::string_view bytes);

// Writes bytes to the program's standard output, in place. Throws OutputFileError.
void writeStandardOutput(std::string_view bytes);

} // namespace platform
