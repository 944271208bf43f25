// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Files.h"

#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "platform/files/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// How often a reader that waits for a save in progress looks again.
constexpr auto SaveWaitStep = std::chrono::milliseconds(20);
// What a reader says when a save in progress outlasts its wait.
constexpr std::string_view BusyReason = "The file is busy: another program is saving it";

// A saver that was killed while writing leaves its temporary file behind. A live saver holds
// its temporary file locked from making it until it has renamed it, so a temporary file of the
// same target that can be locked belongs to no live saver and is removed. Only regular files
// are looked at: anything else of such a name (a named pipe, a link) is not ours and is left
// alone, never opened.
void removeLeftovers(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat found {};
        if (::lstat(entry->path().c_str(), &found) != 0 || !S_ISREG(found.st_mode))
            continue;
        const OpenedFile leftover = openRegularFile(entry->path().c_str(), O_RDONLY | O_NOFOLLOW);
        if (leftover.fd.valid() && sameFile(leftover.info, found) &&
            ::flock(leftover.fd.get(), LOCK_EX | LOCK_NB) == 0)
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
        if (!fd.valid())
            return -1;
        struct stat info {};
        if (::flock(fd.get(), LOCK_EX) != 0 || ::fstat(fd.get(), &info) != 0)
            return -1;
        if (info.st_nlink > 0)
            return fd.release();
    }
}

// Where a save of a data file goes, found before anything is written: the file's own path, or,
// when the file is a link, the regular file of the user's own that it leads to, so that the new
// content replaces the target beside it and the link stays. An existing target is open and
// locked against other savers and readers until the save has renamed its new content into place.
struct SaveTarget {
    std::filesystem::path path;
    Descriptor existing;
};

SaveTarget findSaveTarget(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw FileCreateError(windowsPath, reasonText(ENOENT));
    SaveTarget target{*path, Descriptor()};

    struct stat entry {};
    if (::lstat(path->c_str(), &entry) != 0) {
        if (errno != ENOENT)
            throw FileCreateError(windowsPath, reasonText(errno));
        return target;
    }

    OpenedFile opened;
    if (S_ISLNK(entry.st_mode)) {
        struct stat linked {};
        if (::stat(path->c_str(), &linked) != 0 && errno == ENOENT)
            throw FileCreateError(windowsPath, "Is a symbolic link to a missing file");
        opened = openRegularFile(path->c_str(), O_WRONLY);
        if (!opened.fd.valid())
            throw FileCreateError(windowsPath, opened.failure);
        // Replacing another user's file would give it to this user, and a link of the user's
        // own folder is no reason to write into another user's.
        if (opened.info.st_uid != ::geteuid())
            throw FileCreateError(windowsPath, "Is a symbolic link to a file of another user");
        const auto linkedPath = pathOfOpened(opened.fd.get(), opened.info, *path);
        if (!linkedPath)
            throw FileCreateError(windowsPath, reasonText(EAGAIN));
        target.path = *linkedPath;
    } else {
        // Opening the existing file for writing refuses a file that may not be written, as
        // creating it in place would.
        opened = openRegularFile(path->c_str(), O_WRONLY | O_NOFOLLOW);
        if (!opened.fd.valid())
            throw FileCreateError(windowsPath, opened.failure);
    }
    if (::flock(opened.fd.get(), LOCK_EX | LOCK_NB) != 0)
        throw FileCreateError(windowsPath, reasonText(errno));
    target.existing = std::move(opened.fd);
    return target;
}

} // namespace

std::string readWholeFile(std::string_view windowsPath, std::size_t maxBytes,
                          std::chrono::milliseconds waitForSave) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw FileOpenError(windowsPath, reasonText(ENOENT));
    const auto deadline = std::chrono::steady_clock::now() + waitForSave;
    OpenedFile opened;
    for (;;) {
        opened = openRegularFile(path->c_str(), O_RDONLY);
        if (!opened.fd.valid())
            throw FileOpenError(windowsPath, opened.failure);
        // Readers share the file; a save in progress holds it exclusively. A reader that waits
        // opens the path again each time, so that it reads what the save has put there.
        if (::flock(opened.fd.get(), LOCK_SH | LOCK_NB) == 0)
            break;
        if (errno != EWOULDBLOCK)
            throw FileOpenError(windowsPath, reasonText(errno));
        if (waitForSave <= std::chrono::milliseconds::zero())
            throw FileOpenError(windowsPath, reasonText(EWOULDBLOCK));
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileOpenError(windowsPath, BusyReason);
        std::this_thread::sleep_for(SaveWaitStep);
    }
    if (static_cast<std::uintmax_t>(opened.info.st_size) > maxBytes)
        throw CapacityError(windowsPath);

    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(opened.fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileOpenError(windowsPath, reasonText(errno));
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes)
            throw CapacityError(windowsPath);
    }
    return bytes;
}

void writeWholeFile(std::string_view windowsPath, std::string_view bytes) {
    const SaveTarget target = findSaveTarget(windowsPath);

    const std::filesystem::path folder = target.path.parent_path();
    // Appended rather than concatenated: g++ 12 misreads "." + std::string as an overlap.
    std::string prefix(".");
    prefix.append(target.path.filename().string()).append(".");
    removeLeftovers(folder, prefix);
    std::string temporary = (folder / (prefix + "XXXXXX")).string();
    // Made 0600 and left so: the user's work is the user's alone, whatever the old file's mode
    // or the umask.
    Descriptor out(makeTemporary(temporary));
    if (!out.valid())
        throw FileCreateError(windowsPath, reasonText(errno));
    ::fchmod(out.get(), 0600);

    if (!writeAll(out.get(), bytes) || ::fsync(out.get()) != 0) {
        ::unlink(temporary.c_str());
        throw WriteError();
    }
    // The temporary file stays open, and so locked, until it has its final name.
    if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileCreateError(windowsPath, reasonText(error));
    }
    syncFolder(folder);
}

void checkSavable(std::string_view windowsPath) {
    const SaveTarget target = findSaveTarget(windowsPath);
    if (::faccessat(AT_FDCWD, target.path.parent_path().c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        throw FileCreateError(windowsPath, reasonText(errno));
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
