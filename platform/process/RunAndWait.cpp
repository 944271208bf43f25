#include "platform/RunAndWait.h"

#include "platform/DriveC.h"

#include <cerrno>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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

// Frees what posix_spawn was given, however the start ends.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// This program's environment for a program it starts, with a relative drive C: folder made
// absolute: the started program runs in another working directory and must find the same
// folder.
std::vector<std::string> childEnvironment() {
    constexpr std::string_view DriveCVariable = "VAROZ_DRIVE_C=";
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        std::string_view text(*variable);
        if (text.starts_with(DriveCVariable) && text.size() > DriveCVariable.size() &&
            text[DriveCVariable.size()] != '/')
            variables.push_back(std::string(DriveCVariable) + driveCRoot().string());
        else
            variables.emplace_back(text);
    }
    return variables;
}

} // namespace

std::string buildCommandLine(std::string_view programPath, std::string_view parameters) {
    std::string line;
    line.reserve(programPath.size() + parameters.size() + 3);
    line += '"';
    line += programPath;
    line += "\" ";
    line += parameters;
    if (line.size() > MaxCommandLine)
        line.resize(MaxCommandLine);
    return line;
}

std::string workingDirectoryOf(std::string_view programPath) {
    const auto last = programPath.find_last_of("\\:");
    if (last == std::string_view::npos)
        return {};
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
        program = commandLine.substr(1, close == std::string_view::npos ? close : close - 1);
        at = close == std::string_view::npos ? commandLine.size() : close + 1;
    } else {
        while (at < commandLine.size() && !isBlank(commandLine[at]))
            ++at;
        program = commandLine.substr(0, at);
    }
    arguments.push_back(std::move(program));

    for (;;) {
        while (at < commandLine.size() && isBlank(commandLine[at]))
            ++at;
        if (at == commandLine.size())
            break;
        arguments.push_back(readArgument(commandLine, at));
    }
    return arguments;
}

bool runAndWait(std::string_view programPath, std::string_view parameters) {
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

    std::vector<std::string> argv{program->string()};
    argv.insert(argv.end(), arguments.begin() + 1, arguments.end());
    std::vector<char*> argvPointers;
    for (auto& argument : argv)
        argvPointers.push_back(argument.data());
    argvPointers.push_back(nullptr);

    // No shell in between; the program gets this program's environment (with an absolute drive
    // C: folder), the working directory, the standard streams and no other open file, with every
    // signal at its default and none blocked. posix_spawn reports a failed chdir or exec as its
    // result, so a program that cannot start is told apart from one that starts and fails.
    SpawnSetup setup;
    if (workingDirectory &&
        posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory->c_str()) != 0)
        return false;
    if (posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0)
        return false;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> environment = childEnvironment();
    std::vector<char*> environmentPointers;
    for (auto& variable : environment)
        environmentPointers.push_back(variable.data());
    environmentPointers.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(&child, program->c_str(), &setup.actions, &setup.attributes,
                    argvPointers.data(), environmentPointers.data()) != 0)
        return false;

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

} // namespace platform
