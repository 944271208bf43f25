// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a program on Windows (CreateProcessW): the program's quoted path and its arguments,
// quoted by the rules the started program splits them by, so that it gets exactly the arguments
// given; this program's environment; the working directory given; no handle inherited. The
// awaited program is waited for on its process handle (WaitForSingleObject, no time limit);
// while the event loop runs, the handle is looked at now and then from a timer of that loop.
#include "platform/process/ProgramStart.h"

#include "platform/errors/SystemError.h"

#include <QEventLoop>
#include <QTimer>
#include <windows.h>

namespace platform::process {

namespace {

// One argument as the started program's command-line rules read it back.
std::wstring quotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

// How often the process handle is looked at while the event loop runs.
constexpr int EndLookMilliseconds = 50;

bool hasEnded(HANDLE process) {
    return WaitForSingleObject(process, 0) != WAIT_TIMEOUT;
}

// Runs the event loop until the process has ended; what is left of the wait when the loop was
// asked to end (the application exits) blocks.
void awaitEndInEventLoop(HANDLE process) {
    QEventLoop loop;
    const auto look = [&] {
        if (hasEnded(process))
            loop.quit();
    };
    QTimer lookAgain;
    QObject::connect(&lookAgain, &QTimer::timeout, &loop, look);
    lookAgain.start(EndLookMilliseconds);
    // The program may have ended before the loop runs.
    QTimer::singleShot(0, &loop, look);
    loop.exec();
    WaitForSingleObject(process, INFINITE);
}

} // namespace

bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::optional<std::filesystem::path>& workingDirectory, Tie tie) {
    // A double quote, the path, a double quote and one blank, then the arguments.
    std::wstring commandLine = L"\"" + program.native() + L"\" ";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            commandLine += L' ';
        commandLine += quotedArgument(wideText(arguments[i]));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    const DWORD flags = NORMAL_PRIORITY_CLASS | CREATE_UNICODE_ENVIRONMENT |
                        (tie == Tie::Detached ? DETACHED_PROCESS : CREATE_NEW_CONSOLE);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        workingDirectory ? workingDirectory->c_str() : nullptr, &startup, &started))
        return false;
    if (tie == Tie::Awaited)
        WaitForSingleObject(started.hProcess, INFINITE);
    else if (tie == Tie::AwaitedWhileEventLoopRuns)
        awaitEndInEventLoop(started.hProcess);
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
    return true;
}

} // namespace platform::process
