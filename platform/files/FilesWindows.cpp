// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reads and saves on Windows. A save writes ".<name>.XXXXXX" beside the file, flushes
// it to the disk and moves it over the old file in one step (MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). The temporary file is held open without
// sharing while it is written, so a leftover of a killed saver is one that can be deleted, and
// the next save deletes it. A reader opens the file sharing it with readers only, so a save that
// is replacing it (which needs it not open for writing) and a read do not interleave; a read
// that finds the file in use looks again for as long as it may wait.
#include "platform/Files.h"

#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "platform/errors/SystemError.h"

#include <atomic>
#include <thread>
#include <utility>
#include <windows.h>

namespace platform {

namespace {

constexpr auto SaveWaitStep = std::chrono::milliseconds(20);
constexpr std::string_view BusyReason = "The file is busy: another program is saving it";

// Closes a handle when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    ~Handle() { close(); }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    void close() {
        if (valid())
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

std::filesystem::path hostPathOrThrowCreate(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw FileCreateError(windowsPath, systemReasonText(ERROR_PATH_NOT_FOUND));
    return *path;
}

// Why what is at the path cannot be a data file: a folder or a device; empty for a file.
std::string notAFileReason(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "Is a directory";
    return {};
}

void removeLeftovers(const std::filesystem::path& folder, const std::wstring& prefix) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::wstring name = entry->path().filename().native();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // A live saver holds its temporary file open without sharing: it cannot be deleted.
        DeleteFileW(entry->path().c_str());
    }
}

// Makes a new temporary file beside the target, held open without sharing.
HANDLE makeTemporary(const std::filesystem::path& folder, const std::wstring& prefix,
                     std::filesystem::path& made) {
    static std::atomic<unsigned> counter{0};
    static const wchar_t Digits[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long seed = GetTickCount64() * 2654435761ULL ^ GetCurrentProcessId() ^
                                  (static_cast<unsigned long long>(++counter) << 20);
        std::wstring suffix;
        for (int i = 0; i < 6; ++i) {
            suffix += Digits[seed % 36];
            seed /= 36;
        }
        made = folder / (prefix + suffix);
        const HANDLE handle = CreateFileW(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

bool writeAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), piece, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Throws the FileCreateError of a target that cannot be saved over.
void checkTarget(std::string_view windowsPath, const std::filesystem::path& path) {
    if (const std::string reason = notAFileReason(path); !reason.empty())
        throw FileCreateError(windowsPath, reason);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    // Opening it for writing refuses a file that may not be written, as replacing it would.
    Handle existing(CreateFileW(path.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!existing.valid())
        throw FileCreateError(windowsPath, lastSystemReason());
    if (GetFileType(existing.get()) != FILE_TYPE_DISK)
        throw FileCreateError(windowsPath, "Is not a regular file");
}

} // namespace

std::string readWholeFile(std::string_view windowsPath, std::size_t maxBytes,
                          std::chrono::milliseconds waitForSave) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw FileOpenError(windowsPath, systemReasonText(ERROR_PATH_NOT_FOUND));
    if (const std::string reason = notAFileReason(*path); !reason.empty())
        throw FileOpenError(windowsPath, reason);
    const auto deadline = std::chrono::steady_clock::now() + waitForSave;
    Handle file;
    for (;;) {
        file = Handle(CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid())
            break;
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION)
            throw FileOpenError(windowsPath, systemReasonText(error));
        if (waitForSave <= std::chrono::milliseconds::zero())
            throw FileOpenError(windowsPath, systemReasonText(error));
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileOpenError(windowsPath, BusyReason);
        std::this_thread::sleep_for(SaveWaitStep);
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw FileOpenError(windowsPath, "Is not a regular file");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        throw FileOpenError(windowsPath, lastSystemReason());
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        throw CapacityError(windowsPath);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            throw FileOpenError(windowsPath, lastSystemReason());
        if (got == 0)
            break;
        bytes.append(buffer, got);
        if (bytes.size() > maxBytes)
            throw CapacityError(windowsPath);
    }
    return bytes;
}

void writeWholeFile(std::string_view windowsPath, std::string_view bytes) {
    const std::filesystem::path path = hostPathOrThrowCreate(windowsPath);
    checkTarget(windowsPath, path);
    const std::filesystem::path folder = path.parent_path();
    const std::wstring prefix = L"." + path.filename().native() + L".";
    removeLeftovers(folder, prefix);
    std::filesystem::path temporary;
    Handle out(makeTemporary(folder, prefix, temporary));
    if (!out.valid())
        throw FileCreateError(windowsPath, lastSystemReason());
    if (!writeAll(out.get(), bytes) || !FlushFileBuffers(out.get())) {
        out.close();
        DeleteFileW(temporary.c_str());
        throw WriteError();
    }
    out.close();
    if (!MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        throw FileCreateError(windowsPath, systemReasonText(error));
    }
}

void checkSavable(std::string_view windowsPath) {
    const std::filesystem::path path = hostPathOrThrowCreate(windowsPath);
    checkTarget(windowsPath, path);
    // The folder takes a new file: one made and deleted again at once.
    std::filesystem::path probe;
    Handle made(makeTemporary(path.parent_path(), L"." + path.filename().native() + L".", probe));
    if (!made.valid())
        throw FileCreateError(windowsPath, lastSystemReason());
    made.close();
    DeleteFileW(probe.c_str());
}

bool fileExists(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    return path && GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool deleteFile(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    return path && DeleteFileW(path->c_str());
}

} // namespace platform
