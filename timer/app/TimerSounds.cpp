// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/app/TimerSounds.h"

#include "common/InstallPaths.h"

namespace timer {

TimerSounds::TimerSounds(platform::SoundOutput& output) {
    players_.reserve(common::install::Sounds.size());
    for (const std::string_view file : common::install::Sounds)
        players_.push_back(std::make_unique<platform::SoundPlayer>(output, file));
}

void TimerSounds::follow(const WorkDay& workDay) {
    connect(&workDay, &WorkDay::soundDue, this, &TimerSounds::play);
}

} // namespace timer
