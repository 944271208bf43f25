/*
 * Messages are stamped with the local time and appended to one size-limited file, then echoed to
 * standard error. writeLog ignores whether appending succeeded, so a log that cannot be written
 * does not stop the echo. The exclusive lock taken in appendToLog covers both the trimming and the
 * append, and is released when the descriptor closes.
 */
#include "platform/ProgramLog.h"

#include "FileDescriptor.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

bool standardErrorIs(const std::filesystem::path& file) {
    struct stat error {};
    struct stat log {};
    return ::fstat(STDERR_FILENO, &error) == 0 && ::stat(file.c_str(), &log) == 0 &&
           sameFile(error, log);
}

} // namespace

std::filesystem::path logFile() {
    return stateFolder() / "varoz.log";
}

bool appendToLog(const std::filesystem::path& file, std::string_view line, std::size_t limitBytes) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Without waiting on what may be at the path: only a regular file is written.
    Descriptor log(
        ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600));
    struct stat info {};
    if (!log.valid() || ::fstat(log.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Two timers (one closing, one starting) keep each other's lines whole.
    while (::flock(log.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    const std::string entry = std::string(line) + "\n";
    // The new entry counts too: 900 bytes plus an entry of 150 exceeds a limit of 1000, so at most
    // 500 old bytes remain.
    if (static_cast<std::size_t>(info.st_size) + entry.size() > limitBytes &&
        !dropOlderHalf(log.get(), info.st_size, limitBytes))
        return false;
    // The file is opened without O_APPEND, and pread and pwrite leave the offset alone, so without
    // this seek the entry would overwrite the oldest lines.
    return ::lseek(log.get(), 0, SEEK_END) >= 0 && writeAll(log.get(), entry);
}

void writeLog(std::string_view message) {
    const LocalDateTime now = localNow();
    char stamp[32];
    // The remainders bound each field's width, so the stamp fits the buffer.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", now.year % 10000,
                  now.month % 100, now.day % 100, now.hour % 100, now.minute % 100,
                  now.second % 100);
    const std::filesystem::path file = logFile();
    appendToLog(file, stamp + std::string(message), LogLimitBytes);
    // When standard error is redirected to the log, echoing would record the message twice.
    if (!standardErrorIs(file))
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

} // namespace platform
