// SPDX-License-Identifier: GPL-3.0-or-later
// The report's output files on Windows: a file is replaced whole through a temporary file beside
// it, moved over it once complete; a device such as NUL is written in place.
#include "platform/OutputFile.h"

#include "platform/errors/SystemError.h"

#include <windows.h>

namespace platform {

namespace {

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

void writeInPlace(HANDLE handle, std::string_view bytes) {
    if (!writeAll(handle, bytes))
        throw OutputFileError(OutputFileError::Step::Write, lastSystemReason());
}

} // namespace

void writeOutputFile(const std::filesystem::path& path, std::string_view bytes) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw OutputFileError(OutputFileError::Step::Create, "Is a directory");
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        const HANDLE existing =
            CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (existing == INVALID_HANDLE_VALUE)
            throw OutputFileError(OutputFileError::Step::Create, lastSystemReason());
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            try {
                writeInPlace(existing, bytes);
            } catch (...) {
                CloseHandle(existing);
                throw;
            }
            CloseHandle(existing);
            return;
        }
        CloseHandle(existing);
    }
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(L".");
    const std::filesystem::path temporary =
        folder / (L"." + path.filename().native() + L"." + std::to_wstring(GetCurrentProcessId()));
    const HANDLE out = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        throw OutputFileError(OutputFileError::Step::Create, lastSystemReason());
    const bool written = writeAll(out, bytes) && FlushFileBuffers(out);
    const std::string reason = written ? std::string() : lastSystemReason();
    CloseHandle(out);
    if (!written) {
        DeleteFileW(temporary.c_str());
        throw OutputFileError(OutputFileError::Step::Write, reason);
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string failure = lastSystemReason();
        DeleteFileW(temporary.c_str());
        throw OutputFileError(OutputFileError::Step::Create, failure);
    }
}

void writeStandardOutput(std::string_view bytes) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE)
        throw OutputFileError(OutputFileError::Step::Write, systemReasonText(ERROR_INVALID_HANDLE));
    writeInPlace(output, bytes);
}

} // namespace platform
