// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramLog.h"

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/UserFolders.h"
#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Keeps the newer half of the file, from the first line that starts in it, at the file's start.
bool dropOlderHalf(int fd, off_t size, std::size_t limitBytes) {
    // With size and limit both 1000, half is 500 and reading starts at 499. If byte 499 is a
    // newline, all 500 bytes after it stay; otherwise the cut line is dropped up to its newline.
    const off_t half = std::min<off_t>(size, static_cast<off_t>(limitBytes / 2));
    // With the byte before the half, which tells whether a line starts right at it.
    const off_t from = half < size ? size - half - 1 : 0;
    std::string newer(static_cast<std::size_t>(size - from), '\0');
    std::size_t got = 0;
    while (got < newer.size()) {
        const ssize_t read =
            ::pread(fd, newer.data() + got, newer.size() - got, from + static_cast<off_t>(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        got += static_cast<std::size_t>(read);
    }
    if (half < size) {
        const std::size_t lineEnd = newer.find('\n');
        // When no newline is found, nothing is kept and the file ends up empty.
        newer.erase(0, lineEnd == std::string::npos ? newer.size() : lineEnd + 1);
    }
    for (std::size_t written = 0; written < newer.size();) {
        const ssize_t wrote = ::pwrite(fd, newer.data() + written, newer.size() - written,
                                       static_cast<off_t>(written));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        written += static_cast<std::size_t>(wrote);
    }
    // Shortened only after the kept lines are at the start, since until then the tail still holds
    // old content.
    return ::ftruncate(fd, static_cast<off_t>(newer.size())) == 0;
}

// The local date and time before a line of the log, "YYYY-MM-DD HH:MM:SS ".
std::string stampNow() {
    const LocalDateTime now = localNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", now.year % 10000,
                  now.month % 100, now.day % 100, now.hour % 100, now.minute % 100,
                  now.second % 100);
    return stamp;
}

// The part of a name that tells when a log was set aside, "YYYY-MM-DD-HHMMSS".
std::string asideStamp() {
    const LocalDateTime now = localNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", now.year % 10000,
                  now.month % 100, now.day % 100, now.hour % 100, now.minute % 100,
                  now.second % 100);
    return stamp;
}

// Why what is at the log's place is not a log of this program's making: anything but a regular
// file with one name that belongs to the user; empty for such a file. A link and a second name
// (a hard link) lead to a file that holds something else, and another user's file is not the
// user's to change.
std::string strangeness(const struct stat& entry) {
    if (S_ISLNK(entry.st_mode))
        return "a symbolic link";
    if (S_ISDIR(entry.st_mode))
        return "a folder";
    if (!S_ISREG(entry.st_mode))
        return "not a regular file";
    if (entry.st_uid != ::geteuid())
        return "a file of another user";
    if (entry.st_nlink != 1)
        return "a second name of another file";
    return {};
}

// A strange entry that could not be set aside: the log is off while it stays there, and the
// user was told once.
struct LeftAlone {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};
std::mutex leftAloneMutex;
std::optional<LeftAlone> leftAlone;

bool isLeftAlone(const std::filesystem::path& file, const struct stat& entry) {
    const std::lock_guard lock(leftAloneMutex);
    return leftAlone && leftAlone->path == file.string() && leftAlone->device == entry.st_dev &&
           leftAlone->inode == entry.st_ino;
}

void tell(const std::string& notice) {
    std::fprintf(stderr, "%s\n", notice.c_str());
}

// Renames the strange entry at file aside, beside it, under a name that is free: a rename moves
// only the name (a link's target, or the file a second name belongs to, stays as it was). The
// user is told on standard error; the new log begins with the same words. When it cannot be
// renamed, it is left alone and the log is off while it stays. True when the place is free.
bool setAside(const std::filesystem::path& file, const struct stat& entry, const std::string& what,
              std::string& notice) {
    const std::string stamp = asideStamp();
    for (int copy = 1; copy < 100; ++copy) {
        std::string aside = file.string() + "." + stamp;
        if (copy > 1)
            aside += "-" + std::to_string(copy);
        aside += ".set-aside";
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            notice = "The log " + file.string() + " was " + what + "; it is set aside as " + aside +
                     ", unchanged, and a new log begins.";
            tell(notice);
            return true;
        }
        if (errno == EEXIST)
            continue;
        const int error = errno;
        const std::lock_guard lock(leftAloneMutex);
        if (!leftAlone || leftAlone->path != file.string() || leftAlone->device != entry.st_dev ||
            leftAlone->inode != entry.st_ino) {
            leftAlone = LeftAlone{file.string(), entry.st_dev, entry.st_ino};
            tell("The log " + file.string() + " is " + what + "; it could not be set aside (" +
                 reasonText(error) +
                 "), so it is left as it is and nothing is logged while it is there.");
        }
        return false;
    }
    return false;
}

// Opens the log for reading and writing: the file this program made at that place, or a new one
// made now (0600); never through a link, never a file of another kind or owner. Something else
// at the place is set aside first (setAside), and notice says so. Invalid when there is no log
// to write.
Descriptor openOwnLog(const std::filesystem::path& file, std::string& notice) {
    constexpr int Flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    for (int attempt = 0; attempt < 3; ++attempt) {
        Descriptor made(::open(file.c_str(), Flags | O_CREAT | O_EXCL, 0600));
        if (made.valid())
            return made;
        if (errno != EEXIST)
            return Descriptor();
        struct stat entry {};
        if (::lstat(file.c_str(), &entry) != 0)
            continue; // gone meanwhile: made anew
        if (const std::string what = strangeness(entry); !what.empty()) {
            if (isLeftAlone(file, entry) || !setAside(file, entry, what, notice))
                return Descriptor();
            continue;
        }
        // The regular file of the user's that was there: opened only if it is still that one.
        Descriptor log(::open(file.c_str(), Flags));
        struct stat opened {};
        if (!log.valid() || ::fstat(log.get(), &opened) != 0 || !sameFile(opened, entry) ||
            !strangeness(opened).empty())
            return Descriptor();
        // The log is the user's alone, whoever made it first (a shell's redirection, say).
        if ((opened.st_mode & 077) != 0)
            ::fchmod(log.get(), opened.st_mode & 0700);
        return log;
    }
    return Descriptor();
}

bool standardErrorIs(const std::filesystem::path& file) {
    struct stat error {};
    struct stat log {};
    // The log's own place: a link there is never the log.
    return ::fstat(STDERR_FILENO, &error) == 0 && ::lstat(file.c_str(), &log) == 0 &&
           S_ISREG(log.st_mode) && sameFile(error, log);
}

bool appendLine(int fd, std::string_view line, std::size_t limitBytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    const std::string entry = std::string(line) + "\n";
    if (static_cast<std::size_t>(info.st_size) + entry.size() > limitBytes &&
        !dropOlderHalf(fd, info.st_size, limitBytes))
        return false;
    return ::lseek(fd, 0, SEEK_END) >= 0 && writeAll(fd, entry);
}

} // namespace

std::filesystem::path logFile() {
    return stateFolder() / "varoz.log";
}

bool appendToLog(const std::filesystem::path& file, std::string_view line, std::size_t limitBytes) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::string notice;
    const Descriptor log = openOwnLog(file, notice);
    if (!log.valid())
        return false;
    // Two timers (one closing, one starting) keep each other's lines whole.
    while (::flock(log.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    if (!notice.empty() && !appendLine(log.get(), stampNow() + notice, limitBytes))
        return false;
    return appendLine(log.get(), line, limitBytes);
}

void writeLog(std::string_view message) {
    const std::filesystem::path file = logFile();
    appendToLog(file, stampNow() + std::string(message), LogLimitBytes);
    if (!standardErrorIs(file))
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

} // namespace platform
