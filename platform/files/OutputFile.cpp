// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OutputFile.h"

#include "platform/Errors.h"
#include "platform/files/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void fail(OutputFileError::Step step, const std::string& reason) {
    throw OutputFileError(step, reason);
}

[[noreturn]] void failWith(OutputFileError::Step step, int errnoValue) {
    throw OutputFileError(step, reasonText(errnoValue));
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The system's rule for following a link (fs.protected_symlinks): in a folder that is sticky
// and writable by everyone, only a link of one's own or of the folder's owner is followed.
bool linkOfAnotherUserInSharedFolder(const struct stat& link, const std::filesystem::path& path) {
    struct stat folder {};
    if (::stat(folderOf(path).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

// Writes to a descriptor of this program's own opening, which waits for room again.
void writeInPlace(int fd, std::string_view bytes) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    if (!writeAll(fd, bytes))
        failWith(OutputFileError::Step::Write, errno);
}

// Puts bytes at target through a temporary file beside it; mode is what the new file gets.
void replaceWhole(const std::filesystem::path& target, mode_t mode, std::string_view bytes) {
    const std::filesystem::path folder = folderOf(target);
    std::string temporary(".");
    temporary.append(target.filename().string()).append(".XXXXXX");
    temporary = (folder / temporary).string();
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out.valid())
        failWith(OutputFileError::Step::Create, errno);
    ::fchmod(out.get(), mode);
    if (!writeAll(out.get(), bytes) || ::fsync(out.get()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        failWith(OutputFileError::Step::Write, error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        failWith(OutputFileError::Step::Create, error);
    }
    syncFolder(folder);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void writeOutputFile(const std::filesystem::path& path, std::string_view bytes) {
    using Step = OutputFileError::Step;
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        if (errno != ENOENT)
            failWith(Step::Create, errno);
        // A new file: the rename puts it in place without following anything put there
        // meanwhile.
        replaceWhole(path, newFileMode(), bytes);
        return;
    }

    const bool link = S_ISLNK(entry.st_mode);
    if (link) {
        if (linkOfAnotherUserInSharedFolder(entry, path))
            fail(Step::Create, "Is a symbolic link of another user in a shared folder");
        struct stat linked {};
        if (::stat(path.c_str(), &linked) != 0 && errno == ENOENT)
            fail(Step::Create, "Is a symbolic link to a missing file");
    }
    // Opened as it is found: a path that was no link is not followed should one appear now.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW);
    Descriptor fd(::open(path.c_str(), flags | O_NONBLOCK));
    if (!fd.valid() && errno == ENXIO) {
        // A named pipe that nobody reads yet: as with a redirection, the writer waits for its
        // reader.
        struct stat target {};
        if (::stat(path.c_str(), &target) == 0 && S_ISFIFO(target.st_mode))
            fd = Descriptor(::open(path.c_str(), flags));
    }
    if (!fd.valid())
        failWith(Step::Create, errno);
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0)
        failWith(Step::Create, errno);

    if (!S_ISREG(opened.st_mode)) {
        writeInPlace(fd.get(), bytes);
        return;
    }
    std::filesystem::path target = path;
    if (link) {
        const auto linked = pathOfOpened(fd.get(), opened, path);
        if (!linked)
            failWith(Step::Create, EAGAIN);
        target = *linked;
    }
    replaceWhole(target, opened.st_mode & 07777, bytes);
}

void writeStandardOutput(std::string_view bytes) {
    // Standard output is shared with the caller: its mode is left as the caller set it.
    if (!writeAll(STDOUT_FILENO, bytes))
        failWith(OutputFileError::Step::Write, errno);
}

} // namespace platform
