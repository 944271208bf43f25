// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/app/TimerApp.h"

#include "common/Identity.h"
#include "common/InstallPaths.h"
#include "installation/PrivateFiles.h"
#include "platform/ErrorBox.h"
#include "platform/LoginManager.h"
#include "platform/RequestServer.h"
#include "platform/SecondTimer.h"
#include "platform/Sound.h"
#include "platform/StartDetached.h"
#include "platform/TrayWatch.h"
#include "timer/app/ControlRequests.h"
#include "timer/app/FirstStart.h"
#include "timer/app/SingleInstance.h"
#include "timer/app/TimerEndings.h"
#include "timer/app/TimerSounds.h"
#include "timer/core/SleepWatch.h"
#include "timer/notifications/ReminderNotifier.h"
#include "timer/notifications/SleepNotifier.h"
#include "timer/ui/AfterFirstShown.h"
#include "timer/ui/HistoryWindow.h"
#include "timer/ui/InformationWindow.h"
#include "timer/ui/MainWindow.h"
#include "timer/ui/Resources.h"
#include "timer/ui/SettingsWindow.h"
#include "timer/ui/TrayIcon.h"

#include <QApplication>
#if VAROZ_DESKTOP_BUS
#include <QDBusConnection>
#endif
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>

namespace timer {

namespace {

const QString Title = QString::fromLatin1(common::identity::TimerTitle);
// How long the desktop's additions wait for a main window that does not reach the screen.
constexpr auto DesktopAdditionsPatience = std::chrono::seconds(1);

} // namespace

TimerApp::TimerApp(TimerOptions options, QObject* parent)
    : QObject(parent), options_(options), readMe_(LineList::emptyLines(167)) {}

TimerApp::~TimerApp() = default;

bool TimerApp::ending() const {
    return endings_ && endings_->ending();
}

int TimerApp::run() {
    switch (start()) {
    case Startup::Running:
        return QApplication::exec();
    case Startup::Failed:
        return 1;
    case Startup::AnotherRunning:
    case Startup::Ended:
        break;
    }
    return 0;
}

TimerApp::Startup TimerApp::start() {
    // The program ends only by the ways of TimerEndings. The main window is a tool window, which
    // Qt does not count as a primary window, so closing an error box would otherwise count as
    // closing the last window and end the program without its close handler.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setApplicationTitle(Title);
    QApplication::setWindowIcon(timerIcon());
    instance_ = std::make_unique<SingleInstance>(Title);
    if (!instance_->take())
        return Startup::AnotherRunning;
    // Without its lock and endpoint the timer could neither keep a second copy out nor hear the
    // uninstaller: it does not run.
    if (const auto& failure = instance_->failure()) {
        platform::showFatalStartupError(*failure);
        return Startup::Failed;
    }
    requestServer_ = std::make_unique<platform::RequestServer>(Title);
    if (const auto& failure = requestServer_->failure()) {
        platform::showFatalStartupError(*failure);
        return Startup::Failed;
    }
    // An error box during start-up runs the event loop, and a request taken there must not be
    // lost.
    endings_ =
        std::make_unique<TimerEndings>(workDay_, *instance_, *requestServer_, uninstallerWait_);
    requests_ =
        std::make_unique<ControlRequests>(*requestServer_, workDay_, *endings_, uninstallerWait_,
                                          [this] { mainWindow_->showInFront(); });

    try {
        // From an installed tree: the user's installation folder laid out, the password asked
        // for. A quit request or the session's end meanwhile ends the start-up here.
        prepareInstallation(options_);
        if (endings_->ending())
            return endStartup();
        installation::keepFilesPrivate();
        openSounds();
    } catch (const platform::Error& error) {
        platform::showFatalStartupError(error);
        return Startup::Failed;
    }
    buildMainWindow();
    if (!startupStep([this] { workDay_.load(); }))
        return endStartup();
    mainWindow_->show();
    if (!startupStep([this] { workDay_.loadAllTimeHistory(); }))
        return endStartup();
    if (!startupStep([this] { readMe_.loadFile(common::install::ReadMeFile); }))
        return endStartup();
    endings_->started();
    // What the desktop adds waits for the window to be on the screen: the session bus, the
    // tray and the login manager would otherwise hold up its map and first picture.
    desktopAdditionsDue_ = std::make_unique<AfterFirstShown>(*mainWindow_, DesktopAdditionsPatience,
                                                             [this] { buildDesktopAdditions(); });
    return Startup::Running;
}

// Throws platform::SoundError when the output or a recording cannot be opened.
void TimerApp::openSounds() {
    soundOutput_ = std::make_unique<platform::SoundOutput>();
    sounds_ = std::make_unique<TimerSounds>(*soundOutput_);
    sounds_->follow(workDay_);
}

// The day speaks to the sounds, the tick and the main window before it is loaded: the greeting
// is a sound of the load, and the tick runs behind the load's error box.
void TimerApp::buildMainWindow() {
    secondTimer_ = std::make_unique<platform::SecondTimer>();
    secondTimer_->setEnabled(workDay_.ticking());
    connect(secondTimer_.get(), &platform::SecondTimer::timeout, this, &TimerApp::tick);
    connect(&workDay_, &WorkDay::tickingChanged, secondTimer_.get(),
            &platform::SecondTimer::setEnabled);
    endings_->stopAtTheEnd(*secondTimer_);

    mainWindow_ = std::make_unique<MainWindow>(workDay_);
    mainWindow_->setCloseHandler([this] { return endings_->close(); });
    connect(mainWindow_.get(), &MainWindow::settingsRequested, this, &TimerApp::showSettings);
    connect(mainWindow_.get(), &MainWindow::historyRequested, this, &TimerApp::showHistory);
    connect(mainWindow_.get(), &MainWindow::informationRequested, this, &TimerApp::showInformation);
    connect(mainWindow_.get(), &MainWindow::uninstallRequested, this,
            platform::guardedSlot(this, &TimerApp::runUninstaller));
}

// The window copies the settings as the day loaded them at start-up, whenever it is built.
void TimerApp::buildSettingsWindow() {
    settingsWindow_ = std::make_unique<SettingsWindow>(workDay_.records().settingsAtStartUp());
    connect(settingsWindow_.get(), &SettingsWindow::saveRequested, this,
            [this](const QString& typedPassword, const SettingsEntry& entry) {
                platform::guarded([&] { workDay_.applySettings(typedPassword, entry); });
            });
}

void TimerApp::buildHistoryWindow() {
    historyWindow_ = std::make_unique<HistoryWindow>(workDay_.allTimeHistory());
    connect(historyWindow_.get(), &HistoryWindow::clearRequested, this,
            platform::guardedSlot(&workDay_, &WorkDay::clearAllTimeHistory));
}

// The desktop notifications, the tray icon and the watch over the computer's sleep. None waits
// for the desktop: a tray, a notification service or a login manager that is missing leaves the
// timer as it is without them.
void TimerApp::buildDesktopAdditions() {
    if (!endings_->running())
        return;
#if VAROZ_DESKTOP_BUS
    // A reminder that fell before the window was on the screen (behind the load's error box,
    // say) came without a notification.
    reminderNotifier_ = std::make_unique<ReminderNotifier>(workDay_, QDBusConnection::sessionBus());
    sleepNotifier_ = std::make_unique<SleepNotifier>(QDBusConnection::sessionBus());
#else
    // Without a session bus the notifications are the tray's balloons, once the tray is there.
    reminderNotifier_ = std::make_unique<ReminderNotifier>(workDay_);
    sleepNotifier_ = std::make_unique<SleepNotifier>();
#endif
    sleepWatch_ = std::make_unique<SleepWatch>(workDay_);
    const auto showBalloon = [this](const QString& title, const QString& text) {
        if (trayIcon_)
            trayIcon_->icon().showMessage(title, text);
    };
    connect(reminderNotifier_.get(), &ReminderNotifier::balloonDue, this, showBalloon);
    connect(sleepNotifier_.get(), &SleepNotifier::balloonDue, this, showBalloon);
    sleepNotifier_->follow(*sleepWatch_);
    connect(sleepNotifier_.get(), &SleepNotifier::leaveOutChosen, sleepWatch_.get(), [this] {
        if (!uninstallerWait_.waiting())
            sleepWatch_->leaveOut();
    });
    loginManager_ = std::make_unique<platform::LoginManager>();
    connect(loginManager_.get(), &platform::LoginManager::presenceKnown, sleepWatch_.get(),
            &SleepWatch::setLoginManagerPresent);
    connect(loginManager_.get(), &platform::LoginManager::goingToSleep, sleepWatch_.get(),
            &SleepWatch::goingToSleep);
    connect(loginManager_.get(), &platform::LoginManager::wokeUp, sleepWatch_.get(),
            &SleepWatch::wokeUp);

    showTrayIconWhenThere();
}

// Without a tray the timer is as it always was, with no icon or menu of its own; the icon comes
// with a tray that comes later (a panel that starts after the timer at login).
void TimerApp::showTrayIconWhenThere() {
    auto* tray = new platform::TrayWatch(this);
    connect(tray, &platform::TrayWatch::trayArrived, this, [this] {
        if (endings_->ending() || trayIcon_)
            return;
        trayIcon_ = std::make_unique<TrayIcon>(workDay_, *sleepWatch_);
        // The tray's menu is input as a click is: dropped while the uninstaller runs.
        const auto unlessWaiting = [this](auto action) {
            return [this, action] {
                if (!uninstallerWait_.waiting())
                    action();
            };
        };
        const auto start = platform::guardedSlot(&workDay_, &WorkDay::start);
        const auto stop = platform::guardedSlot(&workDay_, &WorkDay::stop);
        connect(trayIcon_.get(), &TrayIcon::startRequested, &workDay_, unlessWaiting(start));
        connect(trayIcon_.get(), &TrayIcon::stopRequested, &workDay_, unlessWaiting(stop));
        connect(trayIcon_.get(), &TrayIcon::historyRequested, this,
                unlessWaiting([this] { showHistory(); }));
        connect(trayIcon_.get(), &TrayIcon::settingsRequested, this,
                unlessWaiting([this] { showSettings(); }));
        connect(trayIcon_.get(), &TrayIcon::reportRequested, this,
                unlessWaiting([this] { startReport(); }));
        connect(trayIcon_.get(), &TrayIcon::showTimerRequested, this,
                unlessWaiting([this] { requests_->raise(); }));
        connect(trayIcon_.get(), &TrayIcon::closeRequested, this, unlessWaiting([this] {
                    if (endings_->running())
                        mainWindow_->close();
                }));
        connect(trayIcon_.get(), &TrayIcon::leaveOutSleepRequested, sleepWatch_.get(),
                unlessWaiting([this] { sleepWatch_->leaveOut(); }));
    });
}

// The report runs beside the timer, which does not wait for it.
void TimerApp::startReport() {
    if (!platform::startDetached(common::install::ReportProgram))
        platform::showErrorBox("\"" + std::string(common::install::ReportProgram) +
                               "\" could not be started");
}

// A step that fails shows its error box. False when the timer is to end: a quit request or the
// session's end came while the box was open.
bool TimerApp::startupStep(const std::function<void()>& step) {
    platform::guarded(step);
    return !endings_->ending();
}

TimerApp::Startup TimerApp::endStartup() {
    informationWindow_.reset();
    historyWindow_.reset();
    settingsWindow_.reset();
    mainWindow_.reset();
    return Startup::Ended;
}

SettingsWindow& TimerApp::settingsWindow() {
    if (!settingsWindow_)
        buildSettingsWindow();
    return *settingsWindow_;
}

HistoryWindow& TimerApp::historyWindow() {
    if (!historyWindow_)
        buildHistoryWindow();
    return *historyWindow_;
}

InformationWindow& TimerApp::informationWindow() {
    if (!informationWindow_)
        informationWindow_ = std::make_unique<InformationWindow>(readMe_);
    return *informationWindow_;
}

void TimerApp::showSettings() {
    settingsWindow().showWindow();
}

void TimerApp::showHistory() {
    historyWindow().showWindow();
}

void TimerApp::showInformation() {
    informationWindow().showWindow();
}

void TimerApp::tick() {
    try {
        workDay_.tick();
    } catch (const std::exception& error) {
        // An unreadable period fails at every tick while it stays so: one box at a time.
        if (tickErrorShown_)
            return;
        tickErrorShown_ = true;
        platform::showErrorBox(error.what());
        tickErrorShown_ = false;
    }
}

// "U": what came during the wait is taken once the uninstaller has ended, in this order: the
// uninstaller's quit request, or else the session's end, before anything else; then what came in
// the wait's last moment, the session's save and a raise.
void TimerApp::runUninstaller() {
    uninstallerWait_.run(*secondTimer_, [this] { return takeWhatCameDuringTheWait(); });
}

// Whether the timer runs on.
bool TimerApp::takeWhatCameDuringTheWait() {
    if (!endings_->takeEndAfterTheWait()) {
        requestServer_->takePendingRequests();
        endings_->takeSaveAfterTheWait();
    }
    requests_->takeWhatCameDuringTheWait();
    return endings_->running();
}

} // namespace timer
