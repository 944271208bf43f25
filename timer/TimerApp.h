// The timer's life from its start to its end, in one place. Start-up runs in this order:
//   the one-copy check: a second start asks the running timer to come to the front and ends,
//     before it opens a sound or a file; a timer that is closing is not asked, and a start
//     meanwhile waits up to ten seconds for it to end and then runs, or for its close to fail
//     and then brings it forward; otherwise it tells in the standard error box that the timer
//     is closing and ends;
//   the requests of other programs (quit, raise, and the command line's start, stop, toggle and
//     status, answered once start-up is done) and of the user's session (save, end), taken
//     from here on, also while a start-up box is open;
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
// The program ends in one of four ways, each with its own rule:
//   the main window's close saves, and tells in boxes what went wrong; a save that fails keeps
//     the window open; while the close runs, the one-copy lock says the timer is closing, so
//     that a second start waits for it rather than bringing it forward;
//   a quit request (from the uninstaller) saves nothing: the files are about to be removed; one
//     that comes while the close's boxes are open ends the timer as soon as the box in front
//     returns, which is at once, with nothing more saved or shown;
//   the session's end (SIGTERM, SIGHUP, SIGINT, or the session manager ending the session, on
//     which Qt would otherwise close the windows) saves, and tells the log what went wrong,
//     without a box and without refusing: the timer never holds up the end of the session;
//   a quit request or the session's end during start-up ends the timer as soon as start-up is
//     back from its box, without saving: nothing has been recorded yet.
// The log is standard error, one "VAROZ: ..." line per message; what could not be saved over a
// file kept for repair goes to a recovery file beside it (WorkDay::saveAll) whatever the way.
#pragma once

#include "LineList.h"
#include "TimerCommandLine.h"
#include "WorkDay.h"
#include "common/TimerRequests.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class LoginManager;
class RequestServer;
class SecondTimer;
class SessionEnd;
class SingleInstanceLock;
class SoundOutput;
} // namespace platform

namespace timer {

class AfterFirstShown;
class HistoryWindow;
class InformationWindow;
class MainWindow;
class ReminderNotifier;
class SettingsWindow;
class SleepNotifier;
class SleepWatch;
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
    bool ending() const { return stage_ == Stage::Ending; }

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
    enum class Stage { Starting, Running, Ending };
    // Where a save tells what went wrong: in boxes when the user closed the window and waits
    // for the outcome, otherwise in the log.
    enum class Report { InBoxes, ToLog };

    bool takeTitleFromRunningTimer();
    void takeRequests();
    void openSounds();
    void buildMainWindow();
    void buildSettingsWindow();
    void buildHistoryWindow();
    void buildDesktopAdditions();
    void showTrayIconWhenThere();
    void startReport();
    bool startupStep(const std::function<void()>& step);
    Startup endStartup();
    void endDuringStartup();

    void tick();
    std::optional<std::string> takeRequest(common::timer_requests::Request request);
    void takeQuitRequest();
    void takeRaiseRequest();
    std::string answerCommand(common::timer_requests::Request request);
    void saveForSession();
    void endWithSession();
    bool closeMainWindow();
    void runUninstaller();
    bool save(const std::function<std::vector<std::string>()>& saving, Report report);
    void finish();

    TimerOptions options_;
    Stage stage_ = Stage::Starting;
    WorkDay workDay_;
    LineList readMe_;
    std::unique_ptr<platform::SingleInstanceLock> lock_;
    std::unique_ptr<platform::RequestServer> requests_;
    std::unique_ptr<platform::SessionEnd> sessionEnd_;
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
    // The main window's close is saving or showing its boxes.
    bool closing_ = false;
};

} // namespace timer
