#include "TimerWindows.h"

TimerWindows::TimerWindows(platform::SoundOutput& sound)
    : mainWindow(std::make_unique<MainWindow>(sound)) {
    mainWindow->show();
    settingsWindow = std::make_unique<SettingsWindow>(mainWindow->settings);
    historyWindow = std::make_unique<HistoryWindow>();
    informationWindow = std::make_unique<InformationWindow>();
    mainWindow->settingsWindow = settingsWindow.get();
    mainWindow->historyWindow = historyWindow.get();
    mainWindow->informationWindow = informationWindow.get();
}
