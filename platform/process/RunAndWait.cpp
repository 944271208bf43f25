// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RunAndWait.h"

#include "platform/DriveC.h"
#include "platform/process/ProgramStart.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t MaxCommandLine = 255;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// One argument after the program, from `at` to its end; `at` is left after it.
std::string readArgument(std::string_view line, std::size_t& at) {
    std::string argument;
    bool grouped = false;
    while (at < line.size() && (grouped || !isBlank(line[at]))) {
        const char c = line[at];
        // Backslashes are special only before a quote, where each pair gives one. Three and a
        // quote give one backslash and a literal quote; two and a quote give one backslash and
        // switch grouping. In C:\a the backslash stays as it is.
        if (c == '\\') {
            std::size_t backslashes = 0;
            while (at + backslashes < line.size() && line[at + backslashes] == '\\')
                ++backslashes;
            at += backslashes;
            if (at < line.size() && line[at] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1)
                    argument += '"';
                else
                    grouped = !grouped;
                ++at;
            } else {
                argument.append(backslashes, '\\');
            }
        } else if (c == '"') {
            grouped = !grouped;
            ++at;
        } else {
            argument += c;
            ++at;
        }
    }
    return argument;
}

} // namespace

std::string buildCommandLine(std::string_view programPath, std::string_view parameters) {
    std::string line;
    line.reserve(programPath.size() + parameters.size() + 3);
    line += '"';
    line += programPath;
    line += "\" ";
    line += parameters;
    // The two quotes and the space count too: a path of 20 bytes leaves 232 for the parameters,
    // and the rest is dropped silently.
    if (line.size() > MaxCommandLine)
        line.resize(MaxCommandLine);
    return line;
}

std::string workingDirectoryOf(std::string_view programPath) {
    const auto last = programPath.find_last_of("\\:");
    if (last == std::string_view::npos)
        return {};
    // The separator is kept, so "C:\b.exe" gives the root "C:\" and not a bare "C:".
    return std::string(programPath.substr(0, last + 1));
}

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    if (commandLine.empty())
        return arguments;

    // The program's name knows no escapes: a quoted name ends at the next quote, whatever comes
    // before it; an unquoted one at the first blank.
    std::size_t at = 0;
    std::string program;
    if (commandLine[0] == '"') {
        const auto close = commandLine.find('"', 1);
        // Without a closing quote, close is npos and the name runs to the end of the line, leaving
        // no arguments.
        program = commandLine.substr(1, close == std::string_view::npos ? close : close - 1);
        at = close == std::string_view::npos ? commandLine.size() : close + 1;
    } else {
        while (at < commandLine.size() && !isBlank(commandLine[at]))
            ++at;
        program = commandLine.substr(0, at);
    }
    arguments.push_back(std::move(program));

    for (;;) {
        // readArgument starts on a character that is not blank, so it always moves forward and the
        // loop ends. A pair of quotes with nothing between them still adds an empty argument.
        while (at < commandLine.size() && isBlank(commandLine[at]))
            ++at;
        if (at == commandLine.size())
            break;
        arguments.push_back(readArgument(commandLine, at));
    }
    return arguments;
}

bool runAndWait(std::string_view programPath, std::string_view parameters,
                WhileWaiting whileWaiting) {
    const std::string commandLine = buildCommandLine(programPath, parameters);
    const std::string directory = workingDirectoryOf(programPath);
    const std::vector<std::string> arguments = splitCommandLine(commandLine);
    if (arguments.empty())
        return false;
    const auto program = hostPath(arguments[0]);
    if (!program)
        return false;
    std::optional<std::filesystem::path> workingDirectory;
    if (!directory.empty()) {
        workingDirectory = hostPath(directory);
        if (!workingDirectory)
            return false;
    }

    const std::vector<std::string> programArguments(arguments.begin() + 1, arguments.end());
    return process::startProgram(*program, programArguments, workingDirectory,
                                 whileWaiting == WhileWaiting::Blocked
                                     ? process::Tie::Awaited
                                     : process::Tie::AwaitedWhileEventLoopRuns);
}

} // namespace platform
