#include "platform/Files.h"

#include "platform/DriveC.h"
#include "platform/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A saver that was killed while writing leaves its temporary file behind. A live saver holds
// its temporary file locked from making it until it has renamed it, so a temporary file of the
// same target that can be locked belongs to no live saver and is removed.
void removeLeftovers(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        Descriptor leftover(::open(entry->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (leftover.get() >= 0 && ::flock(leftover.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(entry->path().c_str());
    }
}

// Makes and locks a new temporary file from pattern (ending in "XXXXXX"), whose name it leaves
// in pattern; -1 with errno set when none can be made. A file that another save's clean-up
// removed between its making and its locking is not used.
int makeTemporary(std::string& pattern) {
    const std::string model = pattern;
    for (;;) {
        pattern = model;
        Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
        if (fd.get() < 0)
            return -1;
        struct stat info {};
        if (::flock(fd.get(), LOCK_EX) != 0 || ::fstat(fd.get(), &info) != 0)
            return -1;
        if (info.st_nlink > 0)
            return fd.release();
    }
}

void syncFolder(const std::filesystem::path& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

} // namespace

std::string readWholeFile(std::string_view windowsPath, std::size_t maxBytes) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw FileOpenError(windowsPath, reasonText(ENOENT));
    Descriptor fd(::open(path->c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw FileOpenError(windowsPath, reasonText(errno));
    // Readers share the file; a save in progress holds it exclusively.
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0)
        throw FileOpenError(windowsPath, reasonText(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw FileOpenError(windowsPath, reasonText(errno));
    if (S_ISDIR(info.st_mode))
        throw FileOpenError(windowsPath, reasonText(EISDIR));
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        throw CapacityError();

    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileOpenError(windowsPath, reasonText(errno));
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes)
            throw CapacityError();
    }
    return bytes;
}

void writeWholeFile(std::string_view windowsPath, std::string_view bytes) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw FileCreateError(windowsPath, reasonText(ENOENT));

    // Open the existing file for writing first: this refuses a file that may not be written
    // (or is a folder) as creating it in place would, and its lock keeps other savers out.
    mode_t mode = 0666;
    Descriptor existing(::open(path->c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    if (existing.get() < 0 && errno != ENOENT)
        throw FileCreateError(windowsPath, reasonText(errno));
    if (existing.get() >= 0) {
        if (::flock(existing.get(), LOCK_EX | LOCK_NB) != 0)
            throw FileCreateError(windowsPath, reasonText(errno));
        struct stat info {};
        if (::fstat(existing.get(), &info) == 0)
            mode = info.st_mode & 07777;
    }

    const std::filesystem::path folder = path->parent_path();
    // Appended rather than concatenated: g++ 12 misreads "." + std::string as an overlap.
    std::string prefix(".");
    prefix.append(path->filename().string()).append(".");
    removeLeftovers(folder, prefix);
    std::string temporary = (folder / (prefix + "XXXXXX")).string();
    Descriptor out(makeTemporary(temporary));
    if (out.get() < 0)
        throw FileCreateError(windowsPath, reasonText(errno));
    if (existing.get() >= 0)
        ::fchmod(out.get(), mode);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(out.get(), mode & ~mask);
    }

    if (!writeAll(out.get(), bytes) || ::fsync(out.get()) != 0) {
        ::unlink(temporary.c_str());
        throw WriteError();
    }
    // The temporary file stays open, and so locked, until it has its final name.
    if (::rename(temporary.c_str(), path->c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileCreateError(windowsPath, reasonText(error));
    }
    syncFolder(folder);
}

bool fileExists(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    struct stat info {};
    return path && ::lstat(path->c_str(), &info) == 0;
}

bool deleteFile(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    return path && ::unlink(path->c_str()) == 0;
}

} // namespace platform
