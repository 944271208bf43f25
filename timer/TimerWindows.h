// The timer's start-up, steps 2 to 7: the main window is built (and loads the data), it is
// shown, then the settings, all-time history and information windows are created hidden, in
// this order. The settings window copies the settings that the main window has just loaded,
// and every window that a click or a tick can touch exists before the message loop runs.
#pragma once

#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"

#include <memory>

struct TimerWindows {
    // Throws platform::SoundError when a sound cannot be opened: the program cannot start.
    explicit TimerWindows(platform::SoundOutput& sound);

    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm4> Form4;
    std::unique_ptr<TForm5> Form5;
};
