// SPDX-License-Identifier: GPL-3.0-or-later
// "U": the uninstaller run, and the timer waiting for it. Meanwhile the timer acts on nothing: no
// tick (the clock stands still), no click, no command; its windows still paint and answer
// assistive technology (InertWindows). The parts that hear requests ask waiting() and keep what
// came for the end of the wait (ControlRequests, TimerEndings).
#pragma once

#include <functional>

namespace platform {
class SecondTimer;
}

namespace timer {

class UninstallerWait {
public:
    UninstallerWait() = default;
    UninstallerWait(const UninstallerWait&) = delete;
    UninstallerWait& operator=(const UninstallerWait&) = delete;

    bool waiting() const { return waiting_; }

    // Runs the uninstaller and waits for it, the tick switched off. Once it has ended, the tick is
    // as it was and `afterwards` takes what came meanwhile, while input is still dropped; the
    // windows take input again when it returns true (the timer runs on).
    void run(platform::SecondTimer& tick, const std::function<bool()>& afterwards);

private:
    bool waiting_ = false;
};

} // namespace timer
