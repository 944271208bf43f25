#include "TimerApp.h"

#include "AfterFirstShown.h"
#include "FirstStart.h"
#include "HistoryWindow.h"
#include "InformationWindow.h"
#include "MainWindow.h"
#include "ReminderNotifier.h"
#include "RemoteCommands.h"
#include "Resources.h"
#include "SettingsWindow.h"
#include "SleepNotifier.h"
#include "SleepWatch.h"
#include "TimerSounds.h"
#include "TrayIcon.h"
#include "common/Identity.h"
#include "common/InstallPaths.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/LoginManager.h"
#include "platform/ProgramLog.h"
#include "platform/RequestClient.h"
#include "platform/RequestServer.h"
#include "platform/RunAndWait.h"
#include "platform/SecondTimer.h"
#include "platform/SessionEnd.h"
#include "platform/SingleInstanceLock.h"
#include "platform/Sound.h"
#include "platform/StartDetached.h"

#include <QApplication>
#if VAROZ_DESKTOP_BUS
#include <QDBusConnection>
#endif
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>
#include <thread>

namespace timer {

namespace {

using common::timer_requests::Request;
namespace requests = common::timer_requests;

const QString Title = QString::fromLatin1(common::identity::TimerTitle);
// How often a desktop without a tray is looked at again for one.
constexpr int TrayLookMilliseconds = 10000;
// How long the desktop's additions wait for a main window that does not reach the screen.
constexpr auto DesktopAdditionsPatience = std::chrono::seconds(1);
// How long a second start waits for a closing timer to end, and how often it looks.
constexpr auto ClosingTimerPatience = std::chrono::seconds(10);
constexpr auto ClosingTimerLook = std::chrono::milliseconds(50);
// The box of a second start that waited for a closing timer in vain (Windows-1251).
std::string closingMessage() {
    return platform::toCp1251(
        QStringLiteral("%1 закрывается, но не завершился вовремя. Ответьте на его сообщение и "
                       "запустите программу снова")
            .arg(Title));
}

void log(const std::string& message) {
    platform::writeLog(std::string(common::identity::TimerTitle) + ": " + message);
}

} // namespace

TimerApp::TimerApp(TimerOptions options, QObject* parent)
    : QObject(parent), options_(options), readMe_(LineList::emptyLines(167)) {}

TimerApp::~TimerApp() = default;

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
    // The program ends only by the ways of this class. The main window is a tool window, which
    // Qt does not count as a primary window, so closing an error box would otherwise count as
    // closing the last window and end the program without its close handler.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setApplicationTitle(Title);
    QApplication::setWindowIcon(timerIcon());
    lock_ = std::make_unique<platform::SingleInstanceLock>(Title);
    if (lock_->anotherRunning() && !takeTitleFromRunningTimer())
        return Startup::AnotherRunning;
    // Without its lock and endpoint the timer could neither keep a second copy out nor hear the
    // uninstaller: it does not run.
    if (const auto& failure = lock_->failure()) {
        platform::showFatalStartupError(*failure);
        return Startup::Failed;
    }
    requests_ = std::make_unique<platform::RequestServer>(Title);
    if (const auto& failure = requests_->failure()) {
        platform::showFatalStartupError(*failure);
        return Startup::Failed;
    }
    sessionEnd_ = std::make_unique<platform::SessionEnd>();
    // An error box during start-up runs the event loop, and a request taken there must not be
    // lost.
    takeRequests();

    try {
        // From an installed tree: the user's installation folder laid out, the password asked
        // for. A quit request or the session's end meanwhile ends the start-up here.
        prepareInstallation(options_);
        if (stage_ == Stage::Ending)
            return endStartup();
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
    stage_ = Stage::Running;
    // What the desktop adds waits for the window to be on the screen: the session bus, the
    // tray and the login manager would otherwise hold up its map and first picture.
    desktopAdditionsDue_ = std::make_unique<AfterFirstShown>(*mainWindow_, DesktopAdditionsPatience,
                                                             [this] { buildDesktopAdditions(); });
    return Startup::Running;
}

// The running timer comes to the front. One that is closing is not asked (its close box would
// come forward and the timer end): this start waits for it to end and then runs in its place,
// or, should its close fail meanwhile and the timer run on, brings it forward after all. One
// that holds the title but does not listen yet has just started, and is asked again. When the
// closing timer neither ends nor runs on in time (its close box waits for the user), this start
// says so instead of leaving the user with no timer and no word. True when this start is to
// run.
bool TimerApp::takeTitleFromRunningTimer() {
    const platform::RequestClient timer(Title);
    const auto giveUp = std::chrono::steady_clock::now() + ClosingTimerPatience;
    for (;;) {
        if (!lock_->holderClosing() && timer.post(requests::lineOf(Request::Raise)))
            return false;
        if (lock_->tryTake())
            return true;
        // A failure to take the title is told as at any start.
        if (lock_->failure())
            return true;
        if (std::chrono::steady_clock::now() >= giveUp)
            break;
        std::this_thread::sleep_for(ClosingTimerLook);
    }
    platform::showErrorBox(closingMessage());
    return false;
}

void TimerApp::takeRequests() {
    for (const Request request : requests::AllRequests)
        requests_->take(requests::lineOf(request),
                        [this, request] { return takeRequest(request); });
    connect(sessionEnd_.get(), &platform::SessionEnd::saveRequested, this,
            &TimerApp::saveForSession);
    connect(sessionEnd_.get(), &platform::SessionEnd::ending, this, &TimerApp::endWithSession);
    // The system's quit message (Windows), as the uninstaller posts it: the quit request.
    connect(sessionEnd_.get(), &platform::SessionEnd::quitMessage, this,
            &TimerApp::takeQuitRequest);
}

// Throws platform::SoundError when the output or a recording cannot be opened.
void TimerApp::openSounds() {
    soundOutput_ = std::make_unique<platform::SoundOutput>();
    sounds_ = std::make_unique<TimerSounds>(*soundOutput_);
}

// The day speaks to the sounds, the tick, the notifications and the main window before it is
// loaded: the greeting is a sound of the load, and the tick runs behind the load's error box.
void TimerApp::buildMainWindow() {
    secondTimer_ = std::make_unique<platform::SecondTimer>();
    secondTimer_->setEnabled(workDay_.ticking());
    connect(secondTimer_.get(), &platform::SecondTimer::timeout, this, &TimerApp::tick);
    connect(&workDay_, &WorkDay::tickingChanged, secondTimer_.get(),
            &platform::SecondTimer::setEnabled);
    connect(&workDay_, &WorkDay::soundDue, this,
            [this](TimerSound sound) { sounds_->play(sound); });

    mainWindow_ = std::make_unique<MainWindow>(workDay_);
    // A reminder that falls before the window is on the screen (behind the load's error box,
    // say) comes without a notification.
    connect(&workDay_, &WorkDay::attentionDue, this, [this](WorkDay::Attention reason) {
        if (reminderNotifier_)
            reminderNotifier_->remind(reason);
    });
    mainWindow_->setCloseHandler([this] { return closeMainWindow(); });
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
    if (stage_ != Stage::Running)
        return;
#if VAROZ_DESKTOP_BUS
    reminderNotifier_ = std::make_unique<ReminderNotifier>(QDBusConnection::sessionBus());
    sleepWatch_ = std::make_unique<SleepWatch>(workDay_);
    sleepNotifier_ = std::make_unique<SleepNotifier>(QDBusConnection::sessionBus());
#else
    // Without a session bus the notifications are the tray's balloons, once the tray is there.
    reminderNotifier_ = std::make_unique<ReminderNotifier>();
    sleepWatch_ = std::make_unique<SleepWatch>(workDay_);
    sleepNotifier_ = std::make_unique<SleepNotifier>();
#endif
    const auto showBalloon = [this](const QString& title, const QString& text) {
        if (trayIcon_)
            trayIcon_->icon().showMessage(title, text);
    };
    connect(reminderNotifier_.get(), &ReminderNotifier::balloonDue, this, showBalloon);
    connect(sleepNotifier_.get(), &SleepNotifier::balloonDue, this, showBalloon);
    connect(sleepWatch_.get(), &SleepWatch::offerChanged, this, [this] {
        if (const auto offer = sleepWatch_->offer())
            sleepNotifier_->offer(*offer);
        else
            sleepNotifier_->withdraw();
    });
    connect(sleepNotifier_.get(), &SleepNotifier::leaveOutChosen, sleepWatch_.get(),
            &SleepWatch::leaveOut);
    loginManager_ = std::make_unique<platform::LoginManager>();
    connect(loginManager_.get(), &platform::LoginManager::presenceKnown, sleepWatch_.get(),
            &SleepWatch::setLoginManagerPresent);
    connect(loginManager_.get(), &platform::LoginManager::goingToSleep, sleepWatch_.get(),
            &SleepWatch::goingToSleep);
    connect(loginManager_.get(), &platform::LoginManager::wokeUp, sleepWatch_.get(),
            &SleepWatch::wokeUp);

    showTrayIconWhenThere();
}

// Without a tray the timer is as it always was, with no icon or menu of its own; a tray that
// comes later (a panel that starts after the timer at login) is looked for now and then.
void TimerApp::showTrayIconWhenThere() {
    if (stage_ == Stage::Ending || trayIcon_)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        QTimer::singleShot(TrayLookMilliseconds, this, &TimerApp::showTrayIconWhenThere);
        return;
    }
    trayIcon_ = std::make_unique<TrayIcon>(workDay_, *sleepWatch_);
    connect(trayIcon_.get(), &TrayIcon::startRequested, &workDay_,
            platform::guardedSlot(&workDay_, &WorkDay::start));
    connect(trayIcon_.get(), &TrayIcon::stopRequested, &workDay_,
            platform::guardedSlot(&workDay_, &WorkDay::stop));
    connect(trayIcon_.get(), &TrayIcon::historyRequested, this, &TimerApp::showHistory);
    connect(trayIcon_.get(), &TrayIcon::settingsRequested, this, &TimerApp::showSettings);
    connect(trayIcon_.get(), &TrayIcon::reportRequested, this, &TimerApp::startReport);
    connect(trayIcon_.get(), &TrayIcon::showTimerRequested, this, &TimerApp::takeRaiseRequest);
    connect(trayIcon_.get(), &TrayIcon::closeRequested, this, [this] {
        if (stage_ == Stage::Running)
            mainWindow_->close();
    });
    connect(trayIcon_.get(), &TrayIcon::leaveOutSleepRequested, sleepWatch_.get(),
            &SleepWatch::leaveOut);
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
    return stage_ != Stage::Ending;
}

TimerApp::Startup TimerApp::endStartup() {
    informationWindow_.reset();
    historyWindow_.reset();
    settingsWindow_.reset();
    mainWindow_.reset();
    return Startup::Ended;
}

// Nothing has been recorded yet: the timer ends without saving once start-up is back from the
// box it shows, which closes now.
void TimerApp::endDuringStartup() {
    stage_ = Stage::Ending;
    if (secondTimer_)
        secondTimer_->setEnabled(false);
    if (QWidget* box = QApplication::activeModalWidget())
        box->close();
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

// The answer to a request of the command line; none to quit and raise.
std::optional<std::string> TimerApp::takeRequest(Request request) {
    switch (request) {
    case Request::Quit:
        takeQuitRequest();
        return std::nullopt;
    case Request::Raise:
        takeRaiseRequest();
        return std::nullopt;
    case Request::Start:
    case Request::Stop:
    case Request::Toggle:
    case Request::Status:
        break;
    }
    return answerCommand(request);
}

// At once: no close handler, nothing saved, no more ticks. During the close, whose box in front
// returns as the event loops end, the close saves and shows nothing more.
void TimerApp::takeQuitRequest() {
    switch (stage_) {
    case Stage::Starting:
        endDuringStartup();
        break;
    case Stage::Running:
        finish();
        break;
    case Stage::Ending:
        break;
    }
}

void TimerApp::takeRaiseRequest() {
    if (stage_ == Stage::Running)
        mainWindow_->showInFront();
    // An open error box stays in front of the window it blocks.
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->raise();
        if (stage_ == Stage::Running)
            box->activateWindow();
    }
}

// The command line's requests act once the work day is loaded and the windows are up. A failure
// is answered first and shown after, so that the command does not wait for the box to close.
std::string TimerApp::answerCommand(Request request) {
    if (stage_ == Stage::Starting)
        return std::string(requests::Starting);
    if (stage_ == Stage::Ending)
        return std::string(requests::ErrorPrefix) + "the timer is ending";
    if (closing_)
        return std::string(requests::ErrorPrefix) + "the timer is closing";
    remote_commands::Answer answer = remote_commands::carryOut(workDay_, request);
    if (answer.failure)
        QTimer::singleShot(
            0, this, [message = std::move(*answer.failure)] { platform::showErrorBox(message); });
    return std::move(answer.line);
}

// The session manager's save request (a checkpoint, or a logout that may yet be cancelled)
// saves the day so far, and the timer and its session go on.
void TimerApp::saveForSession() {
    if (stage_ == Stage::Running)
        save([this] { return workDay_.saveProgress(); }, Report::ToLog);
}

// The end of the session saves what the close would, so the day's work is not lost.
void TimerApp::endWithSession() {
    switch (stage_) {
    case Stage::Starting:
        endDuringStartup();
        break;
    case Stage::Running:
        // Ending: a second start waits for the end rather than asking this timer to come
        // forward.
        requests_->stopListening();
        secondTimer_->setEnabled(false);
        save([this] { return workDay_.saveAll(); }, Report::ToLog);
        finish();
        break;
    case Stage::Ending:
        break;
    }
}

// A file kept for the user to repair does not keep the timer from closing: what could not be
// saved over it is beside it, and the box says where. Any other failure keeps the window open
// with what could not be saved still in memory, and the timer runs on.
// While the close saves and its boxes are open, the lock says the timer is closing: a second
// start waits for it to end (takeTitleFromRunningTimer) instead of raising a timer that is
// about to end. The timer still hears the uninstaller: its quit request ends the timer then as
// at any time, and nothing is saved or shown after it.
bool TimerApp::closeMainWindow() {
    closing_ = true;
    lock_->setClosing(true);
    const bool saved = save([this] { return workDay_.saveAll(); }, Report::InBoxes);
    closing_ = false;
    if (stage_ == Stage::Ending)
        return true;
    if (!saved) {
        lock_->setClosing(false);
        return false;
    }
    finish();
    return true;
}

// "U": runs the uninstaller and waits for it, handling nothing meanwhile. A quit request that
// it sent is taken before anything else.
void TimerApp::runUninstaller() {
    platform::runAndWait(common::install::UninstallerProgram, "");
    requests_->takePendingRequests();
}

// The notes of the files kept for repair, then the failure that ended the save, if any. True
// when the save did not fail.
bool TimerApp::save(const std::function<std::vector<std::string>()>& saving, Report report) {
    const auto tell = [this, report](const std::string& message) {
        // A quit request taken while a box was open: nothing more is shown.
        if (stage_ == Stage::Ending)
            return;
        if (report == Report::InBoxes)
            platform::showErrorBox(message);
        else
            log(message);
    };
    try {
        for (const std::string& note : saving())
            tell(note);
    } catch (const std::exception& error) {
        tell(error.what());
        return false;
    }
    return true;
}

void TimerApp::finish() {
    stage_ = Stage::Ending;
    requests_->stopListening();
    secondTimer_->setEnabled(false);
    QCoreApplication::exit(0);
}

} // namespace timer
