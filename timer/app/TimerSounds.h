// SPDX-License-Identifier: GPL-3.0-or-later
// The ten recordings opened as players on the program's sound output, in the order of
// TimerSound, playing each sound the work day asks for. They are opened at start-up, before the
// main window is built: a recording that cannot be opened throws platform::SoundError, and the
// program cannot start.
#pragma once

#include "platform/Sound.h"
#include "timer/core/TimerSound.h"
#include "timer/core/WorkDay.h"

#include <QObject>

#include <memory>
#include <vector>

namespace timer {

class TimerSounds : public QObject {
public:
    explicit TimerSounds(platform::SoundOutput& output);

    // From now on each sound the work day asks for is played (WorkDay::soundDue).
    void follow(const WorkDay& workDay);

    void play(TimerSound sound) { player(sound).play(); }
    platform::SoundPlayer& player(TimerSound sound) {
        return *players_[static_cast<std::size_t>(sound)];
    }
    const platform::SoundPlayer& player(TimerSound sound) const {
        return *players_[static_cast<std::size_t>(sound)];
    }

private:
    std::vector<std::unique_ptr<platform::SoundPlayer>> players_;
};

} // namespace timer
