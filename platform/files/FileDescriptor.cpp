// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/FileDescriptor.h"

#include "platform/Errors.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    // Without this test, self-assignment would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        // A write of zero bytes sets no errno and would repeat forever, so it ends here with a
        // reason callers can report.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        // After a short write only the rest is tried again: 4 of 10 bytes written leaves 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string notRegularReason(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return reasonText(EISDIR);
    if (S_ISFIFO(mode))
        return "Is a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "Is a device";
    if (S_ISSOCK(mode))
        return "Is a socket";
    if (S_ISLNK(mode))
        return "Is a symbolic link";
    return "Is not a regular file";
}

OpenedFile openRegularFile(const char* path, int flags) {
    OpenedFile opened;
    // O_NONBLOCK: opening a named pipe for reading without a writer, or for writing without a
    // reader, would otherwise wait for one, and a device might wait for its hardware.
    opened.fd = Descriptor(::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened.fd.valid()) {
        // Kept now, because the status call below may overwrite errno.
        const int error = errno;
        // A named pipe without a reader refuses a writer with "No such device or address";
        // what it is says more.
        struct stat info {};
        // With O_NOFOLLOW the link itself was refused, so its own status is needed to say so.
        const int found = (flags & O_NOFOLLOW) != 0 ? ::lstat(path, &info) : ::stat(path, &info);
        if (found == 0 && !S_ISREG(info.st_mode))
            opened.failure = notRegularReason(info.st_mode);
        else
            opened.failure = reasonText(error);
        return opened;
    }
    if (::fstat(opened.fd.get(), &opened.info) != 0) {
        opened.failure = reasonText(errno);
        opened.fd = Descriptor();
        return opened;
    }
    if (!S_ISREG(opened.info.st_mode)) {
        opened.failure = notRegularReason(opened.info.st_mode);
        // An empty descriptor is how callers recognise a refusal.
        opened.fd = Descriptor();
        return opened;
    }
    const int status = ::fcntl(opened.fd.get(), F_GETFL);
    if (status >= 0)
        ::fcntl(opened.fd.get(), F_SETFL, status & ~O_NONBLOCK);
    return opened;
}

bool sameFile(const struct stat& one, const struct stat& other) {
    // Inode numbers are unique only within one device.
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

std::optional<std::filesystem::path> pathOfOpened(int fd, const struct stat& info,
                                                  const std::filesystem::path& path) {
    std::array<char, 4096> name{};
    const std::string own = "/proc/self/fd/" + std::to_string(fd);
    std::filesystem::path found;
    const ssize_t size = ::readlink(own.c_str(), name.data(), name.size() - 1);
    // An unnamed pipe or socket gives a name like "pipe:[123]", without a leading slash.
    if (size > 0 && name[0] == '/') {
        found = std::string(name.data(), static_cast<std::size_t>(size));
    } else {
        // Without /proc, the path with every link resolved.
        std::error_code error;
        found = std::filesystem::canonical(path, error);
        if (error)
            return std::nullopt;
    }
    struct stat there {};
    // The file may have been renamed, replaced or deleted since it was opened, so the name counts
    // only if it still reaches the same file.
    if (::stat(found.c_str(), &there) != 0 || !sameFile(there, info))
        return std::nullopt;
    return found;
}

void syncFolder(const std::filesystem::path& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

} // namespace platform
