#include "MainWindow.h"

#include "ClickLabel.h"
#include "DataFiles.h"
#include "HistoryWindow.h"
#include "InformationWindow.h"
#include "LineListView.h"
#include "Reminders.h"
#include "Resources.h"
#include "SettingsWindow.h"
#include "Shape.h"
#include "StatusPanels.h"
#include "common/InstallPaths.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/Integer.h"
#include "platform/QuitEndpoint.h"
#include "platform/RunAndWait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using common::currentTime;
using common::formatTime;
using common::parseTime;
using common::todayText;
namespace install = common::install;

namespace {

const std::string CaptionPrefix = "ZUL VAROZ version_1.7.17.63                  * ";
const std::string Zero = "0:00:00";

std::string textOf(const QLineEdit* edit) {
    return platform::toCp1251(edit->text());
}
std::string textOf(const QAbstractButton* button) {
    return platform::toCp1251(button->text());
}
std::string textOf(const QLabel* label) {
    return platform::toCp1251(label->text());
}
QString shown(std::string_view bytes) {
    return platform::fromCp1251(bytes);
}

QPushButton* makeButton(QWidget* parent, const QString& text, QRect geometry, const QFont& font) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MainWindow::MainWindow(platform::SoundOutput& sound, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dayHistory(LineList::emptyLines(216)), workReminderSound(sound, install::WorkReminderSound),
      breakReminderSound(sound, install::BreakReminderSound),
      settings(LineList::emptyLines(
          17, "opt\r\n0:00:10\r\n0:00:15\r\n29.06.2007\r\n0:00:00\r\n0:00:00\r\n0:00:00\r\n")),
      endOfDaySound(sound, install::EndOfDaySound), morningSound(sound, install::MorningSound),
      daySound(sound, install::DaySound), eveningSound(sound, install::EveningSound),
      nightSound(sound, install::NightSound), breakfastSound(sound, install::BreakfastSound),
      lunchSound(sound, install::LunchSound), dinnerSound(sound, install::DinnerSound) {
    setWindowTitle(QStringLiteral("TIMER___v1.7.15.45"));
    setWindowIcon(timerIcon());
    setFixedSize(344, 123);
    move(-1, -1);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMouseTracking(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
    setPalette(colours);
    setAutoFillBackground(true);
    const QFont font = platform::layoutFont(11, true);
    const QFont bigFont = platform::layoutFont(16, true);
    setFont(font);

    secondTimer = new platform::SecondTimer(this);
    connect(secondTimer, &platform::SecondTimer::timeout, this, &MainWindow::tick);
    secondTimer->setEnabled(true);

    startTimeEdit = new QLineEdit(shown(Zero), this);
    startTimeEdit->setGeometry(8, 0, 73, 21);
    startTimeEdit->hide();

    startButton = makeButton(this, QStringLiteral("Start"), {24, 48, 113, 41}, bigFont);
    stopButton = makeButton(this, QStringLiteral("Stop"), {24, 48, 113, 41}, bigFont);
    stopButton->hide();
    todayTotalButton = new QPushButton(shown(Zero), this);
    todayTotalButton->setGeometry(24, 16, 113, 25);

    statusPanels = new StatusPanels({40, 130, 40, 50},
                                    {QStringLiteral("Timer:"), QStringLiteral("t"),
                                     QStringLiteral("Date:"), QStringLiteral("D")},
                                    this);
    statusPanels->setGeometry(0, 104, 344, 19);
    statusPanels->setFont(platform::layoutFont(11));

    picture = new QLabel(this);
    picture->setGeometry(216, 56, 57, 41);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/image1.png")));

    dayHistoryView = new LineListView(dayHistory, this);
    dayHistoryView->setGeometry(160, 16, 161, 33);

    historyLink = new ClickLabel(QStringLiteral("История:"), this);
    historyLink->setGeometry(160, 0, 55, 13);
    historyLink->setCursor(Qt::PointingHandCursor);

    clearDayButton = makeButton(this, QStringLiteral("C"), {320, 16, 17, 17}, font);

    runningLamp = new Shape(this);
    runningLamp->setGeometry(3, 19, 17, 17);
    runningLamp->setBrushColor(Red);

    totalCaption = new QLabel(QStringLiteral("Общая работа:"), this);
    totalCaption->setGeometry(24, 3, 90, 13);
    totalCaption->setCursor(Qt::PointingHandCursor);

    settingsButton = makeButton(this, QStringLiteral("O"), {320, 32, 17, 17}, font);

    clockText = new QLabel(shown(Zero), this);
    clockText->setGeometry(24, 88, 44, 13);
    clockText->hide();

    informationButton = makeButton(this, QStringLiteral("?"), {312, 72, 25, 25}, font);
    uninstallButton = makeButton(this, QStringLiteral("U"), {287, 72, 25, 25}, font);

    // Keyboard order: Start or Stop, todayTotalButton, the day list, "C", "O", "?", "U".
    QWidget::setTabOrder(startButton, stopButton);
    QWidget::setTabOrder(stopButton, todayTotalButton);
    QWidget::setTabOrder(todayTotalButton, dayHistoryView);
    QWidget::setTabOrder(dayHistoryView, clearDayButton);
    QWidget::setTabOrder(clearDayButton, settingsButton);
    QWidget::setTabOrder(settingsButton, informationButton);
    QWidget::setTabOrder(informationButton, uninstallButton);

    const auto guard = [this](void (MainWindow::*handler)()) {
        return [this, handler] { platform::guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(startButton, &QPushButton::clicked, this, guard(&MainWindow::start));
    connect(stopButton, &QPushButton::clicked, this, guard(&MainWindow::stop));
    connect(clearDayButton, &QPushButton::clicked, this, guard(&MainWindow::clearDay));
    connect(settingsButton, &QPushButton::clicked, this, guard(&MainWindow::showSettings));
    connect(informationButton, &QPushButton::clicked, this, guard(&MainWindow::showInformation));
    connect(uninstallButton, &QPushButton::clicked, this, guard(&MainWindow::runUninstaller));
    connect(historyLink, &ClickLabel::clicked, this, guard(&MainWindow::showHistory));

    platform::guarded([this] { loadData(); });
}

MainWindow::~MainWindow() = default;

bool MainWindow::running() const {
    return runningLamp->brushColor() == Lime;
}

// Start-up: today's date, the day history and the settings, today's total on the same day, and
// the greeting. The first step that fails ends it (and so no greeting plays).
void MainWindow::loadData() {
    statusPanels->setPanelText(3, shown(todayText()));
    dayHistory.loadFile(install::DayHistoryFile);
    try {
        sessionCount = platform::toInteger(dayHistory.lineAt(0));
    } catch (const platform::ConvertError&) {
        // A day history whose count cannot be read is not one to record sessions in: the file
        // is kept as it is for the user to repair.
        dayHistory.disownFile();
        throw;
    }
    settings.loadFile(install::SettingsFile);
    if (settings.lineAt(3) == todayText())
        todayTotalButton->setText(shown(dayHistory.lineAt(sessionCount)));
    greet();
}

void MainWindow::greet() {
    startupTime = currentTime();
    switch (greetingFor(startupTime)) {
    case Greeting::Morning:
        morningSound.play();
        break;
    case Greeting::Day:
        daySound.play();
        break;
    case Greeting::Evening:
        eveningSound.play();
        break;
    case Greeting::Night:
        nightSound.play();
        break;
    case Greeting::None:
        break;
    }
}

void MainWindow::tick() {
    try {
        showClock();
        checkReminders();
    } catch (const std::exception& error) {
        // An unreadable period fails at every tick while it stays so: one box at a time.
        if (tickErrorShown_)
            return;
        tickErrorShown_ = true;
        platform::showErrorBox(error.what());
        tickErrorShown_ = false;
    }
}

void MainWindow::showClock() {
    const common::DayFraction now = currentTime();
    const std::string nowText = formatTime(now);
    statusPanels->setPanelText(1, shown(formatTime(now - parseTime(textOf(startTimeEdit)))));
    clockText->setText(shown(nowText));
    setWindowTitle(shown(CaptionPrefix + nowText + " * "));
}

void MainWindow::checkReminders() {
    const std::string now = textOf(clockText);
    if (now == "7:00:00")
        morningSound.play();
    if (now == "23:00:00")
        nightSound.play();
    if (now == settings.lineAt(4))
        breakfastSound.play();
    if (now == settings.lineAt(5))
        lunchSound.play();
    if (now == settings.lineAt(6))
        dinnerSound.play();
    if (now == "23:59:59") {
        secondTimer->setEnabled(false);
        bringToFront();
        endOfDaySound.play();
    }
    if (runningLamp->brushColor() == Lime)
        remindOfPeriodEnd(1, workReminderSound);
    if (runningLamp->brushColor() == Red)
        remindOfPeriodEnd(2, breakReminderSound);
}

// Five minutes before, at and five minutes after the end of the period in a settings line.
void MainWindow::remindOfPeriodEnd(long long settingsLine, platform::SoundPlayer& player) {
    const std::string elapsed = platform::toCp1251(statusPanels->panelText(1));
    if (elapsed == earlyThreshold(settings.lineAt(settingsLine))) {
        bringToFront();
        player.play();
    }
    if (elapsed == settings.lineAt(settingsLine)) {
        bringToFront();
        player.play();
    }
    if (elapsed == lateThreshold(settings.lineAt(settingsLine))) {
        bringToFront();
        player.play();
    }
}

void MainWindow::bringToFront() {
    hide();
    show();
    setStayOnTop(true);
}

void MainWindow::setStayOnTop(bool on) {
    if (on == stayOnTop_)
        return;
    stayOnTop_ = on;
    const QPoint place = pos();
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    move(place);
    if (visible)
        show();
}

void MainWindow::releaseFromTop() {
    setStayOnTop(false);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's free area counts, not its controls.
    if (!childAt(event->position().toPoint()))
        platform::guarded([this] { releaseFromTop(); });
    QWidget::mouseMoveEvent(event);
}

// Start.
void MainWindow::start() {
    runningLamp->setBrushColor(Lime);
    startTimeEdit->setText(shown(formatTime(currentTime())));
    stopButton->show();
    // Start stays out of reach, by mouse and keyboard, while a session runs.
    startButton->hide();
    if (settings.lineAt(3) != todayText())
        closeStoredDay();
    secondTimer->setEnabled(true);
}

// The first Start of a new day closes the stored day: its last total becomes an all-time entry,
// and the day history starts afresh from the clean template.
void MainWindow::closeStoredDay() {
    if (!settings.loadedFromFile())
        throw platform::FileCreateError(
            install::AllTimeHistoryFile,
            "The settings could not be read at start-up, so the day is not closed");
    LineList& CBH = historyWindow->allTimeHistory;
    // An all-time history that could not be read at start-up cannot take the closed day, so
    // the day is not closed: resetting the day history now would lose its total.
    checkDataFileSaveable(CBH, install::AllTimeHistoryFile);
    const std::string entry = settings.lineAt(3) + "  -  " + dayHistory.lineAt(sessionCount);
    const long long n = platform::toInteger(CBH.lineAt(0));
    makeRoomFor(CBH, n + 1);
    CBH.replaceLine(n + 1, entry);
    CBH.replaceLine(0, std::to_string(n + 1));
    settings.replaceLine(3, todayText());
    todayTotalButton->setText(shown(Zero));
    sessionCount = 0;
    dayHistory.loadFile(install::CleanTemplateFile);
    saveDataFile(dayHistory, install::DayHistoryFile);
    saveDataFile(CBH, install::AllTimeHistoryFile);
}

// Ends the running session: its length joins today's total, which becomes the next line of the
// day history.
void MainWindow::recordSession() {
    runningLamp->setBrushColor(Red);
    todayTotalButton->setText(
        shown(formatTime(parseTime(textOf(todayTotalButton)) +
                         parseTime(platform::toCp1251(statusPanels->panelText(1))))));
    startTimeEdit->setText(shown(formatTime(currentTime())));
    stopButton->hide();
    startButton->show();
    makeRoomFor(dayHistory, sessionCount + 1);
    dayHistory.replaceLine(sessionCount + 1, textOf(todayTotalButton));
    sessionCount = sessionCount + 1;
}

// Stop.
void MainWindow::stop() {
    recordSession();
    dayHistory.replaceLine(0, std::to_string(sessionCount));
    saveDataFile(dayHistory, install::DayHistoryFile);
    secondTimer->setEnabled(true);
}

// "C": clears the day without asking; a running session goes on.
void MainWindow::clearDay() {
    todayTotalButton->setText(shown(Zero));
    sessionCount = 0;
    dayHistory.loadFile(install::CleanTemplateFile);
    saveDataFile(dayHistory, install::DayHistoryFile);
}

void MainWindow::saveAll() {
    if (running())
        recordSession();
    dayHistory.replaceLine(0, std::to_string(sessionCount));
    saveDataFile(dayHistory, install::DayHistoryFile);
    saveDataFile(settings, install::SettingsFile);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    try {
        saveAll();
    } catch (const KeptDataFile& refusal) {
        // A file that could not be read at start-up stays for the user to repair, and what
        // follows it could not be read either: nothing more can be saved, so the close goes on.
        platform::showErrorBox(refusal.what());
    } catch (const std::exception& error) {
        // The window stays open with what could not be saved still in memory.
        platform::showErrorBox(error.what());
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::showHistory() {
    historyWindow->showWindow();
}
void MainWindow::showSettings() {
    settingsWindow->showWindow();
}
void MainWindow::showInformation() {
    informationWindow->showWindow();
}

// "U": runs the uninstaller and waits for it, handling nothing meanwhile. A quit request that
// it sent is taken before anything else.
void MainWindow::runUninstaller() {
    platform::runAndWait(install::UninstallerProgram, "", 1);
    if (quitRequests)
        quitRequests->takePendingRequest();
}
