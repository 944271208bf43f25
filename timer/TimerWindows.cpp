#include "TimerWindows.h"

TimerWindows::TimerWindows(platform::SoundOutput& sound)
    : mainWindow(std::make_unique<MainWindow>(workDay, sound)) {
    mainWindow->show();
    settingsWindow = std::make_unique<SettingsWindow>(workDay.settings());
    historyWindow = std::make_unique<HistoryWindow>(workDay.allTimeHistory());
    informationWindow = std::make_unique<InformationWindow>();
    mainWindow->setSecondaryWindows(settingsWindow.get(), historyWindow.get(),
                                    informationWindow.get());
}
