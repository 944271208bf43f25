// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ProgramStart.h"

#include "platform/DriveC.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform::process {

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

// This program's environment with the drive C: folder this program uses, always absolute: the
// started program may run in another working directory, and may not work the default out from
// the same variables (a relative HOME).
std::vector<std::string> childEnvironment() {
    // The "=" belongs to the prefix, so only the variable itself is dropped and one whose name is
    // merely longer is kept. Dropping the old entry first leaves a single value for the child to
    // find.
    const std::string setting = std::string(DriveCVariable) + "=";
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with(setting))
            variables.emplace_back(*variable);
    variables.push_back(setting + driveCRoot().string());
    return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    // The pointers lead into the strings' own buffers, so texts must outlive the result and stay
    // unchanged while it is used. The closing null marks the end of the array for exec.
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

bool prepare(Spawn& spawn, const std::optional<std::filesystem::path>& workingDirectory, Tie tie) {
    if (workingDirectory &&
        posix_spawn_file_actions_addchdir_np(&spawn.actions, workingDirectory->c_str()) != 0)
        return false;
    if (tie == Tie::Detached) {
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            if (posix_spawn_file_actions_addopen(&spawn.actions, stream, "/dev/null",
                                                 stream == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                                 0) != 0)
                return false;
    }
    // File actions run in the order they were added, so this comes after the /dev/null opens and
    // leaves descriptors 0 to 2 alone.
    if (posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3) != 0)
        return false;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals are both inherited through exec, so the mask and the
    // dispositions each have to be reset.
    posix_spawnattr_setsigmask(&spawn.attributes, &none);
    posix_spawnattr_setsigdefault(&spawn.attributes, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (tie == Tie::Detached)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&spawn.attributes, flags);
    return true;
}

// Where the system cannot tell the end of a process on a descriptor, how often it is looked at.
constexpr int EndLookMilliseconds = 50;

// Whether the child has ended; it is then reaped.
bool reaped(pid_t child) {
    int status = 0;
    for (;;) {
        const pid_t result = ::waitpid(child, &status, WNOHANG);
        if (result == child)
            return true;
        if (result < 0 && errno == EINTR)
            continue;
        // No such child any more (reaped elsewhere) counts as ended.
        return result < 0;
    }
}

// Runs the event loop until the child has ended, which a process descriptor tells at once
// (looked at now and then where there is none), and reaps it.
void awaitEndInEventLoop(pid_t child) {
    QEventLoop loop;
    bool ended = false;
    const auto look = [&] {
        if (!ended && reaped(child)) {
            ended = true;
            loop.quit();
        }
    };
    std::optional<QSocketNotifier> endNotifier;
    QTimer lookAgain;
    const int processFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (processFd >= 0) {
        endNotifier.emplace(processFd, QSocketNotifier::Read);
        QObject::connect(&*endNotifier, &QSocketNotifier::activated, &loop, look);
    } else {
        QObject::connect(&lookAgain, &QTimer::timeout, &loop, look);
        lookAgain.start(EndLookMilliseconds);
    }
    // The child may have ended before the loop runs.
    QTimer::singleShot(0, &loop, look);
    // An event loop asked to end (the application exits) returns at once: what is left of the
    // wait then blocks.
    loop.exec();
    endNotifier.reset();
    if (processFd >= 0)
        ::close(processFd);
    if (!ended)
        awaitEnd(child);
}

} // namespace

bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::optional<std::filesystem::path>& workingDirectory, Tie tie) {
    if (tie == Tie::Awaited) {
        const std::optional<pid_t> child = startChild(program, arguments, workingDirectory);
        if (!child)
            return false;
        awaitEnd(*child);
        return true;
    }
    if (tie == Tie::AwaitedWhileEventLoopRuns) {
        const std::optional<pid_t> child = startChild(program, arguments, workingDirectory);
        if (!child)
            return false;
        awaitEndInEventLoop(*child);
        return true;
    }
    Spawn spawn;
    if (!prepare(spawn, workingDirectory, tie))
        return false;
    std::vector<std::string> argvTexts{program.string()};
    argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointersTo(argvTexts);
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

std::optional<pid_t> startChild(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments,
                                const std::optional<std::filesystem::path>& workingDirectory) {
    Spawn spawn;
    if (!prepare(spawn, workingDirectory, Tie::Awaited))
        return std::nullopt;
    std::vector<std::string> argvTexts{program.string()};
    argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointersTo(argvTexts);
    std::vector<std::string> environment = childEnvironment();
    std::vector<char*> envp = pointersTo(environment);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &spawn.actions, &spawn.attributes, argv.data(),
                    envp.data()) != 0)
        return std::nullopt;
    return child;
}

void awaitEnd(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace platform::process
