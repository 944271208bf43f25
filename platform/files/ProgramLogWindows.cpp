// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's log on Windows: "varoz.log" under %LOCALAPPDATA%\ZUL\VAROZ, one line a message
// with CR LF, bounded as on other systems. A program started from the start menu has no
// standard error; the message goes there only when there is one. The log is opened without
// following a reparse point (a symbolic link or junction); one found at its place, or a file with
// a second name (a hard link), is renamed aside as "varoz.log.YYYY-MM-DD-HHMMSS.set-aside" and a
// new log begins, whose first line says so. Its folder is the user's own, whose access list the
// programs leave as Windows made it.
#include "platform/ProgramLog.h"

#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "platform/errors/SystemError.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <windows.h>

namespace platform {

namespace {

bool readAt(HANDLE file, long long offset, std::string& bytes) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, &at) &&
           got == bytes.size();
}

// Keeps the newer half of the file, from the first line that starts in it, at the file's start.
bool dropOlderHalf(HANDLE file, long long size, std::size_t limitBytes) {
    const long long half = std::min<long long>(size, static_cast<long long>(limitBytes / 2));
    const long long from = half < size ? size - half - 1 : 0;
    std::string newer(static_cast<std::size_t>(size - from), '\0');
    if (!readAt(file, from, newer))
        return false;
    if (half < size) {
        const std::size_t lineEnd = newer.find('\n');
        newer.erase(0, lineEnd == std::string::npos ? newer.size() : lineEnd + 1);
    }
    LARGE_INTEGER start{};
    DWORD written = 0;
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
           WriteFile(file, newer.data(), static_cast<DWORD>(newer.size()), &written, nullptr) &&
           written == newer.size() && SetEndOfFile(file);
}

// Opens the log, waiting a moment while the other timer has it open.
HANDLE openLog(const std::filesystem::path& file) {
    HANDLE log = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 50 && log == INVALID_HANDLE_VALUE; ++attempt) {
        log =
            CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (log == INVALID_HANDLE_VALUE && GetLastError() != ERROR_SHARING_VIOLATION)
            return INVALID_HANDLE_VALUE;
        if (log == INVALID_HANDLE_VALUE)
            Sleep(10);
    }
    return log;
}

// Whether what was opened is a plain file with one name: no reparse point, no hard link.
bool isPlainFile(HANDLE log) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(log) == FILE_TYPE_DISK && GetFileInformationByHandle(log, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && info.nNumberOfLinks == 1;
}

// The name the strange thing at the log's place is renamed to.
std::filesystem::path setAsideName(const std::filesystem::path& file) {
    const LocalDateTime now = localNow();
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L".%04d-%02d-%02d-%02d%02d%02d.set-aside", now.year % 10000,
                  now.month % 100, now.day % 100, now.hour % 100, now.minute % 100,
                  now.second % 100);
    return file.native() + stamp;
}

} // namespace

std::filesystem::path logFile() {
    return stateFolder() / L"varoz.log";
}

bool appendToLog(const std::filesystem::path& file, std::string_view line, std::size_t limitBytes) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Two timers (one closing, one starting) keep each other's lines whole: the file is opened
    // without sharing, and the other waits a moment for it.
    HANDLE log = openLog(file);
    if (log == INVALID_HANDLE_VALUE)
        return false;
    std::string note;
    if (!isPlainFile(log)) {
        CloseHandle(log);
        // The name alone moves: what a link leads to stays as it was.
        const std::filesystem::path aside = setAsideName(file);
        if (!MoveFileExW(file.c_str(), aside.c_str(), 0))
            return false;
        log = openLog(file);
        if (log == INVALID_HANDLE_VALUE || !isPlainFile(log)) {
            if (log != INVALID_HANDLE_VALUE)
                CloseHandle(log);
            return false;
        }
        note = "What stood at the log's place was set aside as " + narrowPath(aside.filename()) +
               "\r\n";
    }
    bool ok = true;
    LARGE_INTEGER size{};
    ok = ok && GetFileSizeEx(log, &size);
    const std::string entry = note + std::string(line) + "\r\n";
    if (ok && static_cast<std::size_t>(size.QuadPart) + entry.size() > limitBytes)
        ok = dropOlderHalf(log, size.QuadPart, limitBytes);
    LARGE_INTEGER zero{};
    DWORD written = 0;
    ok = ok && SetFilePointerEx(log, zero, nullptr, FILE_END) &&
         WriteFile(log, entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr) &&
         written == entry.size();
    CloseHandle(log);
    return ok;
}

void writeLog(std::string_view message) {
    const LocalDateTime now = localNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", now.year % 10000,
                  now.month % 100, now.day % 100, now.hour % 100, now.minute % 100,
                  now.second % 100);
    appendToLog(logFile(), stamp + std::string(message), LogLimitBytes);
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE)
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

} // namespace platform
