// The timer's start-up: the work day and its desktop notifications, then the main window (which
// opens the sounds and loads the day), shown, then the settings, all-time history and information
// windows, made hidden in this order. The settings window copies the settings the day has just
// loaded, the history window loads the all-time history, and every window that a click or a tick
// can touch exists before the message loop runs.
#pragma once

#include "HistoryWindow.h"
#include "InformationWindow.h"
#include "MainWindow.h"
#include "ReminderNotifier.h"
#include "SettingsWindow.h"
#include "WorkDay.h"

#include <memory>

struct TimerWindows {
    // Throws platform::SoundError when a sound cannot be opened: the program cannot start.
    explicit TimerWindows(platform::SoundOutput& sound);

    WorkDay workDay;
    ReminderNotifier reminderNotifier;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<SettingsWindow> settingsWindow;
    std::unique_ptr<HistoryWindow> historyWindow;
    std::unique_ptr<InformationWindow> informationWindow;
};
