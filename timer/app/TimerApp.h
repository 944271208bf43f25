// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's parts, built and connected in the order of its start-up:
//   the one-copy check (SingleInstance): a second start asks the running timer to come to the
//     front and ends, before it opens a sound or a file;
//   the requests of other programs (ControlRequests) and of the user's session (save, end:
//     TimerEndings), taken from here on, also while a start-up box is open;
//   from an installed tree, the user's installation folder and the access password (FirstStart);
//   the sound output and the ten sounds (one that cannot be opened is the fatal "Application
//     Error": exit code 1, no window);
//   the second tick and the main window; the work day loaded (day history and settings, which
//     its records keep as loaded for the settings window); the main window shown; the all-time
//     history; the information text; each step that fails shows its box and start-up goes on
//     with the next;
//   once the main window has reached the screen, from the message loop: the desktop
//     notifications, the tray icon and the watch over the computer's sleep, which wait for
//     nothing, and whose session bus, tray and login manager would otherwise hold up the
//     window's map and first picture.
// The three secondary windows are built when first opened, not at start-up: most days they are
// never opened, and their widgets, fonts and pictures would only delay the first map and stay
// in memory. What each shows is read at start-up all the same, so a window built late shows what
// one built at start-up would: the settings as they were loaded, the all-time history as it is
// now, the information text as it was read.
// How the timer ends and what each way saves is TimerEndings'; what other programs ask of it,
// ControlRequests'; the wait for the uninstaller, UninstallerWait's.
#pragma once

#include "timer/app/UninstallerWait.h"
#include "timer/core/LineList.h"
#include "timer/core/TimerCommandLine.h"
#include "timer/core/WorkDay.h"

#include <QObject>
#include <functional>
#include <memory>

namespace platform {
class LoginManager;
class RequestServer;
class SecondTimer;
class SoundOutput;
} // namespace platform

namespace timer {

class AfterFirstShown;
class ControlRequests;
class HistoryWindow;
class InformationWindow;
class MainWindow;
class ReminderNotifier;
class SettingsWindow;
class SingleInstance;
class SleepNotifier;
class SleepWatch;
class TimerEndings;
class TimerSounds;
class TrayIcon;

class TimerApp : public QObject {
    Q_OBJECT

public:
    // What start-up came to.
    enum class Startup {
        Running,        // the windows are up: the message loop is to run
        AnotherRunning, // a timer runs already and was asked to come to the front, or it is
                        // closing and neither ended nor ran on in time
        Ended,          // a quit request or the session's end came during start-up
        Failed,         // the fatal start-up box was shown
    };

    explicit TimerApp(TimerOptions options = {}, QObject* parent = nullptr);
    ~TimerApp() override;

    // The program: start-up, then the message loop until the timer ends. The exit code.
    int run();
    // Start-up alone, in the order above. Once it is not Running, no window is left.
    Startup start();

    // Whether the timer is ending: nothing more is saved, shown or ticked.
    bool ending() const;

    // What start-up made; the windows only while Running. A secondary window is built, hidden,
    // when it is first asked for.
    WorkDay& workDay() { return workDay_; }
    const TimerSounds& sounds() const { return *sounds_; }
    platform::SecondTimer& secondTimer() { return *secondTimer_; }
    MainWindow& mainWindow() { return *mainWindow_; }
    SettingsWindow& settingsWindow();
    HistoryWindow& historyWindow();
    InformationWindow& informationWindow();
    // Whether the desktop notifications, the tray icon and the sleep watch are built: once the
    // main window has reached the screen.
    bool desktopAdditionsBuilt() const { return sleepWatch_ != nullptr; }
    // The tray icon; none while the desktop has no tray.
    TrayIcon* trayIcon() { return trayIcon_.get(); }
    SleepWatch& sleepWatch() { return *sleepWatch_; }
    // The information text "ReadMe.txt"; built in, 167 empty lines, when it cannot be read.
    const LineList& readMe() const { return readMe_; }

    // Show a secondary window where it was last, unless it is visible already.
    void showSettings();
    void showHistory();
    void showInformation();

private:
    void openSounds();
    void buildMainWindow();
    void buildSettingsWindow();
    void buildHistoryWindow();
    void buildDesktopAdditions();
    void showTrayIconWhenThere();
    void startReport();
    bool startupStep(const std::function<void()>& step);
    Startup endStartup();

    void tick();
    void runUninstaller();
    bool takeWhatCameDuringTheWait();

    TimerOptions options_;
    WorkDay workDay_;
    LineList readMe_;
    UninstallerWait uninstallerWait_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<platform::RequestServer> requestServer_;
    std::unique_ptr<TimerEndings> endings_;
    std::unique_ptr<ControlRequests> requests_;
    std::unique_ptr<platform::SoundOutput> soundOutput_;
    std::unique_ptr<ReminderNotifier> reminderNotifier_;
    std::unique_ptr<TimerSounds> sounds_;
    std::unique_ptr<platform::SecondTimer> secondTimer_;
    std::unique_ptr<MainWindow> mainWindow_;
    std::unique_ptr<SettingsWindow> settingsWindow_;
    std::unique_ptr<HistoryWindow> historyWindow_;
    std::unique_ptr<InformationWindow> informationWindow_;
    std::unique_ptr<SleepWatch> sleepWatch_;
    std::unique_ptr<SleepNotifier> sleepNotifier_;
    std::unique_ptr<platform::LoginManager> loginManager_;
    std::unique_ptr<TrayIcon> trayIcon_;
    std::unique_ptr<AfterFirstShown> desktopAdditionsDue_;
    bool tickErrorShown_ = false;
};

} // namespace timer
