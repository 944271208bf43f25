// The timer's ten recordings, by what each one says, in the order they are opened at start-up.
#pragma once

#include "common/InstallPaths.h"

#include <array>
#include <string_view>

enum class TimerSound {
    WorkReminder,
    BreakReminder,
    EndOfDay,
    Morning,
    Day,
    Evening,
    Night,
    Breakfast,
    Lunch,
    Dinner,
};

inline constexpr std::array<TimerSound, 10> AllTimerSounds = {
    TimerSound::WorkReminder, TimerSound::BreakReminder, TimerSound::EndOfDay,
    TimerSound::Morning,      TimerSound::Day,           TimerSound::Evening,
    TimerSound::Night,        TimerSound::Breakfast,     TimerSound::Lunch,
    TimerSound::Dinner,
};

// The installed file of a recording.
constexpr std::string_view soundFile(TimerSound sound) {
    return common::install::Sounds[static_cast<std::size_t>(sound)];
}
