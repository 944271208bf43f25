// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/app/UninstallerWait.h"

#include "common/InstallPaths.h"
#include "platform/RunAndWait.h"
#include "platform/SecondTimer.h"
#include "timer/app/InertWindows.h"

namespace timer {

void UninstallerWait::run(platform::SecondTimer& tick, const std::function<bool()>& afterwards) {
    InertWindows inert;
    waiting_ = true;
    const bool ticking = tick.isEnabled();
    tick.setEnabled(false);
    platform::runAndWait(common::install::UninstallerProgram, "",
                         platform::WhileWaiting::EventLoopRuns);
    inert.settle();
    waiting_ = false;
    // A quit or the session's end switches it off again before it can tick; a command taken
    // after the wait may switch it on or off.
    tick.setEnabled(ticking);
    if (afterwards())
        inert.resume();
}

} // namespace timer
