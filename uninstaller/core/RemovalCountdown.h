// SPDX-License-Identifier: GPL-3.0-or-later
// The wait between the confirmation and the removal: the timer is given five seconds to quit
// before its files go. The wait is measured on the monotonic clock from the whole second of the
// confirmation, so that a step of the wall clock (time synchronisation, the end of summer time)
// neither removes the files at once nor puts the removal off; the elapsed text shown counts from
// the confirmation's time of day, across midnight.
#pragma once

#include <string>

namespace uninstaller {

class RemovalCountdown {
public:
    static constexpr long long DelayMs = 5000;

    // At the confirmation: notes its time of day (without its fraction of a second) and starts
    // the wait.
    void start();
    bool started() const { return started_; }
    // "0:00:00" until the confirmation.
    const std::string& confirmationTime() const { return confirmationTime_; }
    // The time since the confirmation's time of day as of the last tick; empty before it.
    const std::string& elapsedText() const { return elapsedText_; }
    // One tick: the elapsed text, and whether the removal is due.
    bool tick();

private:
    bool started_ = false;
    std::string confirmationTime_ = "0:00:00";
    std::string elapsedText_;
    long long startedAt_ = 0; // monotonic, at the whole second of the confirmation
};

} // namespace uninstaller
