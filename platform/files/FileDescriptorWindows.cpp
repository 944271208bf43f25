// SPDX-License-Identifier: GPL-3.0-or-later
// The descriptors of the C library on Windows, for what the platform layer reads through them
// (the recordings): opened on a handle of the system's own, read at an offset with ReadFile.
#include "platform/files/FileDescriptor.h"

#include "platform/Errors.h"
#include "platform/errors/SystemError.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::_close(fd_);
        fd_ = other.release();
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        ::_close(fd_);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const int wrote = ::_write(
            fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 20)));
        if (wrote <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

std::string notRegularReason(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "Is a directory";
    return "Is not a regular file";
}

OpenedFile openRegularFile(const wchar_t* path, int flags) {
    OpenedFile opened;
    const DWORD access = (flags & O_ACCMODE) == O_RDONLY ? GENERIC_READ : GENERIC_WRITE;
    const HANDLE handle =
        CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        opened.failure = lastSystemReason();
        return opened;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information)) {
        CloseHandle(handle);
        opened.failure = "Is not a regular file";
        return opened;
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        CloseHandle(handle);
        opened.failure = "Is a directory";
        return opened;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                     (access == GENERIC_READ ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        opened.failure = reasonText(errno);
        return opened;
    }
    opened.fd = Descriptor(fd);
    opened.info.st_mode = S_IFREG;
    opened.info.st_size = static_cast<_off_t>(information.nFileSizeLow);
    opened.info.st_ino = static_cast<_ino_t>(information.nFileIndexLow);
    opened.info.st_dev = static_cast<_dev_t>(information.dwVolumeSerialNumber);
    return opened;
}

bool sameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace platform

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    DWORD got = 0;
    if (!ReadFile(handle, buffer, static_cast<DWORD>(count), &got, &at)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(got);
}
