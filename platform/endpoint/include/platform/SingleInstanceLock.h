// SPDX-License-Identifier: GPL-3.0-or-later
// The one-copy lock: one program of a title runs at a time for a user. The first program of the
// title holds a lock on "<title>.lock" in the user's runtime folder (platform/RuntimeFolder.h)
// until it ends, which the system lets go of however the program ends; a later one finds it held.
// A program that is closing says so beside the lock ("<title>.closing", held while it closes),
// so that a later one can tell a program about to end, which it waits for, from a running one,
// which it asks to come forward (RequestClient).
#pragma once

#include "platform/Errors.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class SingleInstanceLock {
public:
    // Takes the title for this program, unless another program of the user holds it
    // (anotherRunning()). One that can make sure of neither (the runtime folder or the lock is
    // not safely the user's) has a failure().
    explicit SingleInstanceLock(const QString& applicationTitle);
    ~SingleInstanceLock();

    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // This program holds the title.
    bool held() const { return lock_ >= 0; }
    // Another running program of this user holds the title.
    bool anotherRunning() const { return anotherRunning_; }
    // Why the title could not be made sure of (a FolderError or FileOpenError naming the folder
    // or file); nothing when it is held or another program holds it.
    const std::optional<Error>& failure() const { return failure_; }

    // With anotherRunning(): tries once more to take the title, as the first program would.
    // True once it is held; false while another program holds it or when it cannot be made
    // sure of (failure()).
    bool tryTake();

    // Said by the holder while it closes, and unsaid when its close fails and it runs on: a
    // program that finds the title held meanwhile waits for its end.
    void setClosing(bool closing);
    // With anotherRunning(): whether the program that holds the title says it is closing.
    bool holderClosing() const;

private:
    void take();

    std::string prefix_;
    std::filesystem::path folder_;
    int lock_ = -1;
    int closing_ = -1;
#ifdef _WIN32
    // On Windows the lock and the closing word are named mutexes of the user's session; lock_
    // is then 0 while the first is held.
    void* mutex_ = nullptr;
    void* closingMutex_ = nullptr;
#endif
    bool anotherRunning_ = false;
    std::optional<Error> failure_;
};

} // namespace platform
