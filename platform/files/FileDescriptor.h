// SPDX-License-Identifier: GPL-3.0-or-later
// What the platform layer's file code shares: a descriptor that closes itself, writing all of a
// buffer, and opening a path only when it names a regular file, without ever waiting on what
// is there (a named pipe with no writer, a device). Private to the platform layer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace platform {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Writes every byte, going on after interruptions; false with errno set when a write fails.
bool writeAll(int fd, std::string_view bytes);

// Why something that is not a regular file cannot be used as one, in the words of the system's
// own reasons ("Is a directory", "Is a named pipe"); empty for a regular file.
std::string notRegularReason(mode_t mode);

// The outcome of opening a regular file: the descriptor, or the reason it was not opened.
struct OpenedFile {
    Descriptor fd;
    struct stat info {};
    std::string failure;
};

// Opens path with flags (O_RDONLY or O_WRONLY, perhaps O_NOFOLLOW) without blocking on what it
// names and without making it the controlling terminal; anything but a regular file is
// refused with its reason. The descriptor is in blocking mode again when returned.
OpenedFile openRegularFile(const char* path, int flags);

#ifdef _WIN32
// On Windows a path is a wide text; the descriptor is the C library's, over a handle that is not
// inherited and that other readers may share.
OpenedFile openRegularFile(const wchar_t* path, int flags);
#endif

// Whether two status records describe the same file.
bool sameFile(const struct stat& one, const struct stat& other);

// The path of the file an open descriptor (opened through path, info its status) reaches, as the
// system names it; empty when that name no longer leads to the same file.
std::optional<std::filesystem::path> pathOfOpened(int fd, const struct stat& info,
                                                  const std::filesystem::path& path);

// Syncs a folder, so that a rename in it is on the disk.
void syncFolder(const std::filesystem::path& folder);

} // namespace platform

#ifdef _WIN32
// Reads at an offset without moving the descriptor's position, as POSIX's pread does.
ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
#endif
