#include "platform/StartDetached.h"

#include "platform/DriveC.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// What posix_spawn is given, freed however the start ends.
struct Spawn {
    Spawn() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~Spawn() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    Spawn(const Spawn&) = delete;
    Spawn& operator=(const Spawn&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// This program's environment with the drive C: folder as an absolute path, so that the
// program started in another working directory finds the same files.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("VAROZ_DRIVE_C="))
            variables.emplace_back(*variable);
    variables.push_back("VAROZ_DRIVE_C=" + driveCRoot().string());
    return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

bool startDetached(const std::filesystem::path& program,
                   const std::filesystem::path& workingDirectory) {
    Spawn spawn;
    if (posix_spawn_file_actions_addchdir_np(&spawn.actions, workingDirectory.c_str()) != 0)
        return false;
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (posix_spawn_file_actions_addopen(&spawn.actions, stream, "/dev/null",
                                             stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0) != 0)
            return false;
    if (posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3) != 0)
        return false;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&spawn.attributes, &none);
    posix_spawnattr_setsigdefault(&spawn.attributes, &all);
    posix_spawnattr_setflags(&spawn.attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    std::vector<std::string> arguments{program.string()};
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<std::string> environment = childEnvironment();
    std::vector<char*> envp = pointersTo(environment);

    // A child in between starts the program and ends at once: the program becomes the init
    // process's, which reaps it. Everything the child needs is made before the fork.
    const pid_t middle = ::fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        pid_t started = 0;
        const int result = posix_spawn(&started, program.c_str(), &spawn.actions, &spawn.attributes,
                                       argv.data(), envp.data());
        ::_exit(result == 0 ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool startDetached(std::string_view windowsProgramPath) {
    const auto program = hostPath(windowsProgramPath);
    if (!program)
        return false;
    return startDetached(*program, program->parent_path());
}

std::filesystem::path ownProgram() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

} // namespace platform
