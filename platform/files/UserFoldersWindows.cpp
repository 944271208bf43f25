// SPDX-License-Identifier: GPL-3.0-or-later
// The user's folders on Windows: the program's own file from the system, the Startup folder of
// the user's start menu, and the timer's state (its log) under %LOCALAPPDATA%\ZUL\VAROZ.
#include "platform/UserFolders.h"

#include "platform/DriveC.h"

#include <cstdlib>
#include <windows.h>

namespace platform {

namespace {

std::filesystem::path environmentFolder(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace

std::filesystem::path ownProgramFile() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (length == 0)
            return {};
        if (length < file.size()) {
            file.resize(length);
            return file;
        }
        file.resize(file.size() * 2);
    }
}

std::filesystem::path autostartFolder() {
    return environmentFolder(L"APPDATA") / L"Microsoft" / L"Windows" / L"Start Menu" / L"Programs" /
           L"Startup";
}

std::filesystem::path stateFolder() {
    std::filesystem::path local = environmentFolder(L"LOCALAPPDATA");
    if (local.empty())
        local = environmentFolder(L"USERPROFILE") / L"AppData" / L"Local";
    return local / L"ZUL" / L"VAROZ";
}

std::optional<std::string> configuredDriveC() {
    if (const char* configured = std::getenv(DriveCVariable); configured && *configured)
        return std::string(configured);
    return std::nullopt;
}

} // namespace platform
