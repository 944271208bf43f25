// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstanceLock.h"

#include "platform/RuntimeFolder.h"
#include "platform/endpoint/EndpointFiles.h"
#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using namespace endpoint_files;

// How long the holder tries to say it is closing while another program looks.
constexpr int ClosingAttempts = 50;
constexpr auto ClosingRetryDelay = std::chrono::milliseconds(2);

// Opens a lock file of the title, made when missing. Throws FileOpenError when it is not a
// regular file of the user's own (a link, a named pipe): following it could let two programs
// hold "the" lock on different files.
Descriptor openLockFile(const std::filesystem::path& path) {
    // Not inherited: a program this one starts must not hold the title after it ends.
    Descriptor fd(::open(path.c_str(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
    struct stat info {};
    if (!fd.valid()) {
        const int error = errno;
        if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            throw FileOpenError(path.string(), notRegularReason(info.st_mode));
        throw FileOpenError(path.string(), reasonText(error));
    }
    if (::fstat(fd.get(), &info) != 0)
        throw FileOpenError(path.string(), reasonText(errno));
    if (!S_ISREG(info.st_mode))
        throw FileOpenError(path.string(), notRegularReason(info.st_mode));
    if (info.st_uid != ::geteuid())
        throw FileOpenError(path.string(), "Owned by another user");
    return fd;
}

// Whether a program holds the lock file, if there is one of the user's own at the path. Looking
// takes a shared lock for a moment, which never keeps a holder from its own.
bool heldByAnother(const std::filesystem::path& path) {
    const Descriptor fd(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid())
        return false;
    return ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// The places of the user's own from the folder on (with it or after it): where a program of the
// user that holds the title may be. A place is passed over only while it is not the user's own;
// should it become so (another user removed what was there), a program that takes it still
// finds the program that went to a later place meanwhile.
std::vector<std::filesystem::path> placesFrom(const std::filesystem::path& folder,
                                              std::size_t longestName, bool withIt) {
    std::vector<std::filesystem::path> places = existingRuntimeFolders(longestName);
    const auto at = std::find(places.begin(), places.end(), folder);
    if (at == places.end())
        return {};
    return {withIt ? at : at + 1, places.end()};
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& applicationTitle)
    : prefix_(namePrefix(applicationTitle)) {
    try {
        take();
    } catch (const Error& error) {
        failure_ = error;
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    if (closing_ >= 0)
        ::close(closing_);
    if (lock_ >= 0)
        ::close(lock_);
}

void SingleInstanceLock::take() {
    folder_ = userRuntimeFolder(longestName(prefix_));
    Descriptor fd = openLockFile(folder_ / (prefix_ + "lock"));
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            throw FileOpenError((folder_ / (prefix_ + "lock")).string(), reasonText(errno));
        anotherRunning_ = true;
        return;
    }
    for (const auto& later : placesFrom(folder_, longestName(prefix_), false)) {
        if (heldByAnother(later / (prefix_ + "lock"))) {
            anotherRunning_ = true;
            return;
        }
    }
    anotherRunning_ = false;
    lock_ = fd.release();
}

bool SingleInstanceLock::tryTake() {
    if (!anotherRunning_)
        return held();
    try {
        take();
    } catch (const Error& error) {
        anotherRunning_ = false;
        failure_ = error;
        return false;
    }
    return held();
}

void SingleInstanceLock::setClosing(bool closing) {
    if (!held())
        return;
    if (!closing) {
        if (closing_ >= 0)
            ::flock(closing_, LOCK_UN);
        return;
    }
    if (closing_ < 0) {
        try {
            closing_ = openLockFile(folder_ / (prefix_ + "closing")).release();
        } catch (const Error&) {
            // Without it a program started meanwhile asks this one to come forward, as it
            // would ask a running one: its box comes to the front instead.
            return;
        }
    }
    // A program looking holds it shared for a moment.
    for (int attempt = 0; attempt < ClosingAttempts; ++attempt) {
        if (::flock(closing_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return;
        std::this_thread::sleep_for(ClosingRetryDelay);
    }
}

bool SingleInstanceLock::holderClosing() const {
    if (!anotherRunning_)
        return false;
    const auto places = placesFrom(folder_, longestName(prefix_), true);
    return std::any_of(places.begin(), places.end(), [this](const std::filesystem::path& place) {
        return heldByAnother(place / (prefix_ + "closing"));
    });
}

} // namespace platform
