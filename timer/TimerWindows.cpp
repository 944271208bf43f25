/*
 * Joins the work day to its notifier and windows; this struct owns them all, and the main window
 * gets plain pointers to the other three.
 */
#include "TimerWindows.h"

TimerWindows::TimerWindows(platform::SoundOutput& sound)
    : reminderNotifier(QDBusConnection::sessionBus()),
      mainWindow(std::make_unique<MainWindow>(workDay, sound)) {
    // Connected once the main window is constructed, so a signal emitted during its construction
    // does not reach the notifier.
    QObject::connect(&workDay, &WorkDay::attentionDue, &reminderNotifier,
                     &ReminderNotifier::remind);
    mainWindow->show();
    settingsWindow = std::make_unique<SettingsWindow>(workDay.settings());
    historyWindow = std::make_unique<HistoryWindow>(workDay.allTimeHistory());
    informationWindow = std::make_unique<InformationWindow>();
    mainWindow->setSecondaryWindows(settingsWindow.get(), historyWindow.get(),
                                    informationWindow.get());
}
