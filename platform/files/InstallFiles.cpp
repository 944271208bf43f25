// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstallFiles.h"

#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "platform/files/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// A name in the folder of path that is not yet taken, removed again unless it was kept: the
// new file is made under it and renamed to its own name once whole.
class TemporaryName {
public:
    explicit TemporaryName(const std::filesystem::path& path)
        // Appended rather than concatenated: g++ 12 misreads "." + std::string as an overlap.
        : name_((path.parent_path() /
                 std::string(".").append(path.filename().string()).append(".new-XXXXXX"))
                    .string()) {}
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() {
        if (made_ && !kept_)
            ::unlink(name_.c_str());
    }

    // Makes a new empty file under the name, readable and writable by its owner alone; -1 with
    // errno set when none can be made.
    int makeFile() {
        const int fd = ::mkostemp(name_.data(), O_CLOEXEC);
        made_ = fd >= 0;
        return fd;
    }

    // Makes a symbolic link to target under a new name; false with errno set when none can be
    // made.
    bool makeLink(const std::filesystem::path& target) {
        const std::string model = name_;
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = model.substr(0, model.size() - 6) + std::to_string(::getpid() % 1000) + "l" +
                    std::to_string(attempt);
            if (::symlink(target.c_str(), name_.c_str()) == 0) {
                made_ = true;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    const char* c_str() const { return name_.c_str(); }
    void keep() { kept_ = true; }

private:
    std::string name_;
    bool made_ = false;
    bool kept_ = false;
};

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::filesystem::path hostPathOrThrow(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    if (!path)
        throw FileCreateError(windowsPath, reasonText(ENOENT));
    return *path;
}

// Writes bytes into a new file under a temporary name beside path, with mode, synced; the
// caller gives it its own name. Throws FileCreateError naming shownPath, or WriteError.
void writeTemporary(TemporaryName& temporary, std::string_view shownPath, std::string_view bytes,
                    mode_t mode) {
    Descriptor out(temporary.makeFile());
    if (out.get() < 0)
        throw FileCreateError(shownPath, reasonText(errno));
    if (::fchmod(out.get(), mode) != 0)
        throw FileCreateError(shownPath, reasonText(errno));
    if (!writeAll(out.get(), bytes) || ::fsync(out.get()) != 0)
        throw WriteError();
}

// Gives the temporary file or link its own name, in place of whatever is there.
void renameOver(TemporaryName& temporary, const std::filesystem::path& path,
                std::string_view shownPath) {
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        throw FileCreateError(shownPath, reasonText(errno));
    temporary.keep();
    syncFolder(path.parent_path());
}

} // namespace

void makeFolders(std::string_view windowsFolder) {
    const std::filesystem::path folder = hostPathOrThrow(windowsFolder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw FileCreateError(windowsFolder, reasonText(error.value()));
}

bool createFileOnce(std::string_view windowsPath, std::string_view bytes, FileAccess access) {
    const std::filesystem::path path = hostPathOrThrow(windowsPath);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0)
        return false;

    TemporaryName temporary(path);
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666 & ~currentUmask();
    writeTemporary(temporary, windowsPath, bytes, mode);
    // Never over a file that appeared meanwhile: the new name is taken only while it is free.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return false;
        // A file system without the no-replace rename: a hard link is made only where no name is.
        if (errno != EINVAL && errno != ENOSYS)
            throw FileCreateError(windowsPath, reasonText(errno));
        if (::link(temporary.c_str(), path.c_str()) != 0) {
            if (errno == EEXIST)
                return false;
            throw FileCreateError(windowsPath, reasonText(errno));
        }
    } else {
        temporary.keep();
    }
    syncFolder(path.parent_path());
    return true;
}

bool isLink(std::string_view windowsPath) {
    const auto path = hostPath(windowsPath);
    struct stat info {};
    return path && ::lstat(path->c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool isLinkTo(std::string_view windowsPath, const std::filesystem::path& target) {
    const auto path = hostPath(windowsPath);
    std::error_code error;
    if (!path || !std::filesystem::is_symlink(*path, error))
        return false;
    const std::filesystem::path named = std::filesystem::read_symlink(*path, error);
    return !error && named == target;
}

void placeLink(std::string_view windowsPath, const std::filesystem::path& target) {
    const std::filesystem::path path = hostPathOrThrow(windowsPath);
    TemporaryName temporary(path);
    if (!temporary.makeLink(target))
        throw FileCreateError(windowsPath, reasonText(errno));
    renameOver(temporary, path, windowsPath);
}

void placeCopy(std::string_view windowsPath, const std::filesystem::path& source) {
    const std::filesystem::path path = hostPathOrThrow(windowsPath);
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0)
        throw FileOpenError(source.string(), reasonText(errno));
    const std::string bytes = readHostFile(source, std::numeric_limits<std::size_t>::max());
    TemporaryName temporary(path);
    writeTemporary(temporary, windowsPath, bytes, info.st_mode & 0777 & ~currentUmask());
    renameOver(temporary, path, windowsPath);
}

std::string fileIdentity(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    const auto nanoseconds = [](const timespec& time) {
        return std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec);
    };
    return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
           std::to_string(info.st_size) + " " + nanoseconds(info.st_mtim) + " " +
           nanoseconds(info.st_ctim);
}

bool isHostFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isHostFolder(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string readHostFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // Without blocking on what the path names: only a regular file is read.
    Descriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0)
        throw FileOpenError(path.string(), reasonText(errno));
    if (const std::string reason = notRegularReason(info.st_mode); !reason.empty())
        throw FileOpenError(path.string(), reason);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw FileOpenError(path.string(), reasonText(errno));
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes)
            throw CapacityError(path.string());
    }
    return bytes;
}

void replaceHostFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        throw FileCreateError(path.string(), reasonText(error.value()));
    TemporaryName temporary(path);
    writeTemporary(temporary, path.string(), bytes, 0666 & ~currentUmask());
    renameOver(temporary, path, path.string());
}

bool removeHostFile(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) == 0;
}

bool makeOwnerOnly(const std::filesystem::path& path, Links links) {
    const OpenedFile opened =
        openRegularFile(path.c_str(), O_RDONLY | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (!opened.fd.valid() || opened.info.st_uid != ::geteuid() || (opened.info.st_mode & 077) == 0)
        return false;
    // A second name may be another file's, whose mode is not this one's to change.
    if (links == Links::Refuse && opened.info.st_nlink != 1)
        return false;
    return ::fchmod(opened.fd.get(), opened.info.st_mode & 07700) == 0;
}

std::vector<std::string> namesEndingWith(std::string_view windowsFolder, std::string_view suffix) {
    std::vector<std::string> names;
    const auto folder = hostPath(windowsFolder);
    if (!folder)
        return names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(*folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    return names;
}

} // namespace platform
