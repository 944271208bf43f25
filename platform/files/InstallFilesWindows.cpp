// SPDX-License-Identifier: GPL-3.0-or-later
// The installation folder's file operations on Windows, where the installer lays out the folder
// and the programs only read it: folders, files made once through a temporary name, copies, and
// links where the system lets a user make them. Failures name the path as given, with the
// system's text.
#include "platform/InstallFiles.h"

#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "platform/errors/SystemError.h"

#include <windows.h>

namespace platform {

namespace {

std::filesystem::path mapped(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw FileCreateError(windowsPath, systemReasonText(ERROR_PATH_NOT_FOUND));
    return *path;
}

std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
    return path.parent_path() /
           (L"." + path.filename().native() + L".new-" + std::to_wstring(GetCurrentProcessId()));
}

// Writes bytes to a new file at path; false with the last error set when it cannot.
bool writeNew(const std::filesystem::path& path, std::string_view bytes, DWORD disposition) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file);
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return ok;
}

} // namespace

void makeFolders(std::string_view windowsFolder) {
    std::error_code error;
    std::filesystem::create_directories(mapped(windowsFolder), error);
    if (error)
        throw FileCreateError(windowsFolder, systemReasonText(error.value()));
}

bool createFileOnce(std::string_view windowsPath, std::string_view bytes, FileAccess) {
    const std::filesystem::path path = mapped(windowsPath);
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const std::filesystem::path temporary = temporaryBeside(path);
    if (!writeNew(temporary, bytes, CREATE_ALWAYS)) {
        const std::string reason = lastSystemReason();
        DeleteFileW(temporary.c_str());
        throw FileCreateError(windowsPath, reason);
    }
    // Without MOVEFILE_REPLACE_EXISTING: a file that appeared meanwhile stays.
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return false;
        throw FileCreateError(windowsPath, systemReasonText(error));
    }
    return true;
}

bool isLink(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    std::error_code error;
    return path && std::filesystem::is_symlink(*path, error);
}

bool isLinkTo(std::string_view windowsPath, const std::filesystem::path& target) {
    const auto path = hostPath(windowsPath);
    std::error_code error;
    return path && std::filesystem::is_symlink(*path, error) &&
           std::filesystem::read_symlink(*path, error) == target && !error;
}

void placeLink(std::string_view windowsPath, const std::filesystem::path& target) {
    const std::filesystem::path path = mapped(windowsPath);
    const std::filesystem::path temporary = temporaryBeside(path);
    std::error_code error;
    std::filesystem::remove(temporary, error);
    std::filesystem::create_symlink(target, temporary, error);
    if (error)
        throw FileCreateError(windowsPath, systemReasonText(error.value()));
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const std::string reason = lastSystemReason();
        std::filesystem::remove(temporary, error);
        throw FileCreateError(windowsPath, reason);
    }
}

void placeCopy(std::string_view windowsPath, const std::filesystem::path& source) {
    const std::filesystem::path path = mapped(windowsPath);
    const std::filesystem::path temporary = temporaryBeside(path);
    if (!CopyFileW(source.c_str(), temporary.c_str(), FALSE))
        throw FileOpenError(narrowPath(source), lastSystemReason());
    if (!MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string reason = lastSystemReason();
        DeleteFileW(temporary.c_str());
        throw FileCreateError(windowsPath, reason);
    }
}

std::string fileIdentity(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return {};
    return std::to_string(data.nFileSizeHigh) + ":" + std::to_string(data.nFileSizeLow) + ":" +
           std::to_string(data.ftLastWriteTime.dwHighDateTime) + ":" +
           std::to_string(data.ftLastWriteTime.dwLowDateTime) + ":" +
           std::to_string(data.ftCreationTime.dwLowDateTime);
}

bool isHostFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool isHostFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::string readHostFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw FileOpenError(narrowPath(path), lastSystemReason());
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0) {
        bytes.append(buffer, got);
        if (bytes.size() > maxBytes)
            break;
    }
    const std::string reason = ok ? std::string() : lastSystemReason();
    CloseHandle(file);
    if (!ok)
        throw FileOpenError(narrowPath(path), reason);
    if (bytes.size() > maxBytes)
        throw CapacityError(narrowPath(path));
    return bytes;
}

void replaceHostFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temporary = temporaryBeside(path);
    if (!writeNew(temporary, bytes, CREATE_ALWAYS)) {
        const std::string reason = lastSystemReason();
        DeleteFileW(temporary.c_str());
        throw FileCreateError(narrowPath(path), reason);
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string reason = lastSystemReason();
        DeleteFileW(temporary.c_str());
        throw FileCreateError(narrowPath(path), reason);
    }
}

bool removeHostFile(const std::filesystem::path& path) {
    return DeleteFileW(path.c_str());
}

// Windows keeps no permission bits for group and others: who may read and write the data files
// is the access list the installer gives them (the users of the computer write them), which the
// programs leave as it is. So there is never such a permission to take, and nothing is changed.
bool makeOwnerOnly(const std::filesystem::path&, Links) {
    return false;
}

std::vector<std::string> namesEndingWith(std::string_view windowsFolder, std::string_view suffix) {
    std::vector<std::string> names;
    const auto folder = hostPath(windowsFolder);
    if (!folder)
        return names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(*folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = narrowPath(entry->path().filename());
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    return names;
}

} // namespace platform
