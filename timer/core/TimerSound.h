// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's ten recordings, by what each one says, in the order of their files in
// common::install::Sounds, which is the order they are opened in at start-up.
#pragma once

namespace timer {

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

} // namespace timer
