// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StartDetached.h"

#include "platform/DriveC.h"
#include "platform/process/ProgramStart.h"

namespace platform {

bool startDetached(const std::filesystem::path& program,
                   const std::filesystem::path& workingDirectory) {
    return process::startProgram(program, {}, workingDirectory, process::Tie::Detached);
}

bool startDetached(std::string_view windowsProgramPath) {
    const auto program = hostPath(windowsProgramPath);
    if (!program)
        return false;
    return startDetached(*program, program->parent_path());
}

} // namespace platform
