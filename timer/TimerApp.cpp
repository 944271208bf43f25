#include "TimerApp.h"

#include "AfterFirstShown.h"
#include "FirstStart.h"
#include "HistoryWindow.h"
#include "InertWindows.h"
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
#include "installation/PrivateFiles.h"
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
#include "platform/TrayWatch.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>
#include <chrono>
#include <thread>
#include <utility>

namespace timer {

namespace {

using common::timer_requests::Request;
namespace requests = common::timer_requests;

const QString Title = QString::fromLatin1(common::identity::TimerTitle);
// How long the desktop's additions wait for a main window that does not reach the screen.
constexpr auto DesktopAdditionsPatience = std::chrono::seconds(1);
// How long a second start waits for a closing timer to end, and how often it looks.
constexpr auto ClosingTimerPatience = std::chrono::seconds(10);
constexpr auto ClosingTimerLook = std::chrono::milliseconds(50);
// The answer to a command of the command line while the uninstaller runs.
constexpr std::string_view UninstallerRunning =
    "the uninstaller is running: nothing was done (try again once it has ended)";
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
    // A command whose caller gave up waiting is not carried out behind its back.
    for (const Request request : requests::AllRequests)
        requests_->take(
            requests::lineOf(request), [this, request] { return takeRequest(request); },
            requests::answered(request) ? platform::RequestServer::Sender::Waits
                                        : platform::RequestServer::Sender::Posts);
    connect(sessionEnd_.get(), &platform::SessionEnd::saveRequested, this,
            &TimerApp::saveForSession);
    connect(sessionEnd_.get(), &platform::SessionEnd::ending, this, &TimerApp::endWithSession);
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
    reminderNotifier_ = std::make_unique<ReminderNotifier>(workDay_, QDBusConnection::sessionBus());
    sleepWatch_ = std::make_unique<SleepWatch>(workDay_);
    sleepNotifier_ = std::make_unique<SleepNotifier>(QDBusConnection::sessionBus());
    connect(sleepWatch_.get(), &SleepWatch::offerChanged, this, [this] {
        if (const auto offer = sleepWatch_->offer())
            sleepNotifier_->offer(*offer);
        else
            sleepNotifier_->withdraw();
    });
    connect(sleepNotifier_.get(), &SleepNotifier::leaveOutChosen, sleepWatch_.get(), [this] {
        if (!waitingForUninstaller_)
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
    auto* tray = new platform::TrayWatch(QDBusConnection::sessionBus(), this);
    connect(tray, &platform::TrayWatch::trayArrived, this, [this] {
        if (stage_ == Stage::Ending || trayIcon_)
            return;
        trayIcon_ = std::make_unique<TrayIcon>(workDay_, *sleepWatch_);
        // The tray's menu is input as a click is: dropped while the uninstaller runs.
        const auto unlessWaiting = [this](auto action) {
            return [this, action] {
                if (!waitingForUninstaller_)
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
                unlessWaiting([this] { takeRaiseRequest(); }));
        connect(trayIcon_.get(), &TrayIcon::closeRequested, this, unlessWaiting([this] {
                    if (stage_ == Stage::Running)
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
    if (waitingForUninstaller_)
        return refuseDuringTheWait(request);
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
        showCommandFailure(std::move(*answer.failure));
    return std::move(answer.line);
}

// The caller has the message already; the box, which would otherwise come once per failed
// command, is shown while no other box of a command is open or about to open.
void TimerApp::showCommandFailure(std::string message) {
    if (commandBoxDue_)
        return;
    commandBoxDue_ = true;
    QTimer::singleShot(0, this, [this, message = std::move(message)] {
        // Shown once the uninstaller has ended, should it have been started meanwhile.
        if (waitingForUninstaller_) {
            afterTheWait_.commandFailure = message;
            return;
        }
        if (stage_ == Stage::Running)
            platform::showErrorBox(message);
        commandBoxDue_ = false;
    });
}

// While the uninstaller runs a command is refused at once and never carried out; quit and raise,
// which nobody waits for, are taken when the wait is over.
std::optional<std::string> TimerApp::refuseDuringTheWait(Request request) {
    switch (request) {
    case Request::Quit:
        // Before or after the session's end: the uninstaller has removed the files meanwhile,
        // and a save would make them again.
        afterTheWait_.end = AfterTheWait::End::Quit;
        return std::nullopt;
    case Request::Raise:
        afterTheWait_.raise = true;
        return std::nullopt;
    case Request::Start:
    case Request::Stop:
    case Request::Toggle:
    case Request::Status:
        break;
    }
    return std::string(requests::ErrorPrefix) + std::string(UninstallerRunning);
}

// The session manager's save request (a checkpoint, or a logout that may yet be cancelled)
// saves the day so far, and the timer and its session go on.
void TimerApp::saveForSession() {
    if (waitingForUninstaller_) {
        afterTheWait_.save = true;
        return;
    }
    if (stage_ == Stage::Running)
        save([this] { return workDay_.saveProgress(); }, Report::ToLog);
}

// The end of the session saves what the close would, so the day's work is not lost.
void TimerApp::endWithSession() {
    if (waitingForUninstaller_) {
        if (afterTheWait_.end == AfterTheWait::End::None)
            afterTheWait_.end = AfterTheWait::End::Session;
        return;
    }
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

// "U": runs the uninstaller and waits for it, acting on nothing meanwhile but painting and
// answering assistive technology. The clock stands still: no tick until the wait is over.
void TimerApp::runUninstaller() {
    InertWindows inert;
    waitingForUninstaller_ = true;
    const bool ticking = secondTimer_->isEnabled();
    secondTimer_->setEnabled(false);
    platform::runAndWait(common::install::UninstallerProgram, "",
                         platform::WhileWaiting::EventLoopRuns);
    inert.settle();
    waitingForUninstaller_ = false;
    // A quit or the session's end switches it off again before it can tick; a command taken
    // after the wait may switch it on or off.
    secondTimer_->setEnabled(ticking);
    takeWhatCameDuringTheWait();
    if (stage_ == Stage::Running)
        inert.resume();
}

// The uninstaller's quit request, or else the session's end, before anything else; then what
// came in the wait's last moment, the session's save and a raise.
void TimerApp::takeWhatCameDuringTheWait() {
    const AfterTheWait due = std::exchange(afterTheWait_, {});
    switch (due.end) {
    case AfterTheWait::End::Quit:
        takeQuitRequest();
        return;
    case AfterTheWait::End::Session:
        endWithSession();
        return;
    case AfterTheWait::End::None:
        break;
    }
    requests_->takePendingRequests();
    if (stage_ != Stage::Running)
        return;
    if (due.save)
        saveForSession();
    if (due.raise)
        takeRaiseRequest();
    if (due.commandFailure) {
        commandBoxDue_ = false;
        showCommandFailure(*due.commandFailure);
    }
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
