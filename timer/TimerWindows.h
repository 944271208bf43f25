// The timer's start-up, steps 2 to 7: the main window is built (and loads the data), it is
// shown, then the settings, all-time history and information windows are created hidden, in
// this order. The settings window copies the settings that the main window has just loaded,
// and every window that a click or a tick can touch exists before the message loop runs.
#pragma once

#include "HistoryWindow.h"
#include "InformationWindow.h"
#include "MainWindow.h"
#include "SettingsWindow.h"

#include <memory>

struct TimerWindows {
    // Throws platform::SoundError when a sound cannot be opened: the program cannot start.
    explicit TimerWindows(platform::SoundOutput& sound);

    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<SettingsWindow> settingsWindow;
    std::unique_ptr<HistoryWindow> historyWindow;
    std::unique_ptr<InformationWindow> informationWindow;
};
