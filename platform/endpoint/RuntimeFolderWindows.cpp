// SPDX-License-Identifier: GPL-3.0-or-later
// The runtime folder on Windows, where nothing of the endpoint is kept any more (the lock is a
// named mutex, the endpoint a named pipe): the user's own folder under %LOCALAPPDATA%, for what
// else may pass between the programs. Also the names of the endpoint's objects.
#include "platform/RuntimeFolder.h"

#include "platform/Errors.h"
#include "platform/UserFolders.h"
#include "platform/endpoint/EndpointNameWindows.h"
#include "platform/errors/SystemError.h"

#include <windows.h>

namespace platform {

namespace endpoint_names {

std::wstring mutexName(const QString& applicationTitle, const wchar_t* what) {
    return L"Local\\ZUL." + applicationTitle.toStdWString() + L"." + what;
}

std::wstring pipeName(const QString& applicationTitle) {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    wchar_t user[256 + 1] = {};
    DWORD length = static_cast<DWORD>(std::size(user));
    if (!GetUserNameW(user, &length))
        user[0] = L'\0';
    return L"\\\\.\\pipe\\ZUL\\" + std::to_wstring(session) + L"\\" + user + L"\\" +
           applicationTitle.toStdWString();
}

} // namespace endpoint_names

std::filesystem::path userRuntimeFolder(std::size_t) {
    const std::filesystem::path folder = stateFolder() / L"run";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw FolderError(narrowPath(folder), systemReasonText(error.value()));
    return folder;
}

std::vector<std::filesystem::path> existingRuntimeFolders(std::size_t) {
    const std::filesystem::path folder = stateFolder() / L"run";
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return {folder};
    return {};
}

} // namespace platform
