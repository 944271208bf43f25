// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/MainWindow.h"

#include "common/Identity.h"
#include "platform/AccessibleWidgets.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/FocusedButton.h"
#include "platform/Fonts.h"
#include "platform/LayoutColours.h"
#include "platform/SpokenNotice.h"
#include "platform/ToolWindow.h"
#include "platform/WindowFront.h"
#include "platform/WorkArea.h"
#include "timer/ui/ClickLabel.h"
#include "timer/ui/LineListView.h"
#include "timer/ui/Picture.h"
#include "timer/ui/RunningLamp.h"
#include "timer/ui/StatusPanels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <utility>

namespace timer {

namespace {

const std::string CaptionPrefix =
    std::string("ZUL VAROZ version_") + common::identity::Version + "                  * ";

// Indexes into the panels, in the order buildControls() lists their widths and first texts; moving
// an entry here alone would put the elapsed time or the date in another panel.
enum StatusPanel { TimerLabelPanel, ElapsedPanel, DateLabelPanel, DatePanel };

// The work day's texts come as Windows-1251 bytes and are decoded here before a widget shows them.
QString shown(std::string_view bytes) {
    return platform::fromCp1251(bytes);
}

const QString TotalCaption = QStringLiteral("Общая работа:");

// spokenName: what the button does, for assistive technology where its text does not say.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry,
                        const QFont& font, const QString& spokenName = {}) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(spokenName);
    return button;
}

} // namespace

MainWindow::MainWindow(WorkDay& workDay, QWidget* parent)
    : QWidget(parent, platform::ToolWindowFlags), workDay_(workDay) {
    buildControls();
    connectControls();
    showWorkDay();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    platform::giveAccessibleRole(staticMetaObject, QAccessible::Window);
    setWindowTitle(QStringLiteral("TIMER___v1.7.15.45"));
    // Its icon is the application's, which the timer sets before any window is built.
    // The caption's clock changes every second: assistive technology gets a name that stays.
    setAccessibleName(QString::fromLatin1(common::identity::TimerTitle));
    setAccessibleDescription(QStringLiteral("Таймер работы: Start начинает сеанс, Stop "
                                            "заканчивает его и записывает общую работу за день"));
    setFixedSize(344, 123);
    // The top-left corner of the desktop's work area, below a panel at the top.
    platform::keepPlaceInWorkArea(this, QPoint(-1, -1));
    setAttribute(Qt::WA_QuitOnClose, false);
    setMouseTracking(true);
    // The window, its status panels and the day history on the tooltip background, each text
    // in the colour drawn on it.
    platform::fixColourPair(
        this, {{QPalette::Window, QPalette::WindowText}, {QPalette::Base, QPalette::Text}},
        platform::tooltipColours);
    setAutoFillBackground(true);
    const QFont font = platform::layoutFont(11, true);
    const QFont bigFont = platform::layoutFont(16, true);
    setFont(font);

    startButton_ =
        makeButton(this, "startButton", QStringLiteral("Start"), {24, 48, 113, 41}, bigFont);
    stopButton_ =
        makeButton(this, "stopButton", QStringLiteral("Stop"), {24, 48, 113, 41}, bigFont);
    todayTotalButton_ = new QPushButton(this);
    todayTotalButton_->setObjectName(QStringLiteral("todayTotalButton"));
    todayTotalButton_->setGeometry(24, 16, 113, 25);

    statusPanels_ = new StatusPanels({40, 130, 40, 50},
                                     {QStringLiteral("Timer:"), QStringLiteral("t"),
                                      QStringLiteral("Date:"), QStringLiteral("D")},
                                     this);
    statusPanels_->setObjectName(QStringLiteral("statusPanels"));
    statusPanels_->setGeometry(0, 104, 344, 19);
    statusPanels_->setFont(platform::layoutFont(11));
    statusPanels_->setAccessibleName(QStringLiteral("Строка состояния"));

    auto* picture = new Picture(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(216, 56, 57, 41);
    picture->setAccessibleName(QStringLiteral("Песочные часы и будильник"));

    dayHistoryView_ = new LineListView(workDay_.dayHistory(), this);
    dayHistoryView_->setObjectName(QStringLiteral("dayHistoryView"));
    dayHistoryView_->setGeometry(160, 16, 161, 33);
    dayHistoryView_->setAccessibleName(QStringLiteral("История за день"));
    dayHistoryView_->setAccessibleDescription(
        QStringLiteral("Число сеансов, затем общая работа после каждого сеанса"));

    historyLink_ = new ClickLabel(QStringLiteral("История:"), this);
    historyLink_->setObjectName(QStringLiteral("historyLink"));
    historyLink_->setGeometry(160, 0, 55, 13);
    historyLink_->setCursor(Qt::PointingHandCursor);
    historyLink_->setAccessibleDescription(QStringLiteral("Открывает историю за всё время"));

    clearDayButton_ = makeButton(this, "clearDayButton", QStringLiteral("C"), {320, 16, 17, 17},
                                 font, QStringLiteral("Очистить историю за день"));

    runningLamp_ = new RunningLamp(this);
    runningLamp_->setObjectName(QStringLiteral("runningLamp"));
    runningLamp_->setGeometry(3, 19, 17, 17);

    auto* totalCaption = new QLabel(TotalCaption, this);
    totalCaption->setObjectName(QStringLiteral("totalCaption"));
    totalCaption->setGeometry(24, 3, 90, 13);
    totalCaption->setCursor(Qt::PointingHandCursor);
    // Not the total's buddy: the total's name holds the caption, which a screen reader would
    // otherwise say twice, the label's and the name's.

    settingsButton_ = makeButton(this, "settingsButton", QStringLiteral("O"), {320, 32, 17, 17},
                                 font, QStringLiteral("Настройки"));
    informationButton_ = makeButton(this, "informationButton", QStringLiteral("?"),
                                    {312, 72, 25, 25}, font, QStringLiteral("Информация"));
    uninstallButton_ = makeButton(this, "uninstallButton", QStringLiteral("U"), {287, 72, 25, 25},
                                  font, QStringLiteral("Удалить программу"));

    // Keyboard order: Start or Stop, today's total, "История:" over the day history, the day
    // history, "C", "O", "?", "U".
    QWidget::setTabOrder(startButton_, stopButton_);
    QWidget::setTabOrder(stopButton_, todayTotalButton_);
    QWidget::setTabOrder(todayTotalButton_, historyLink_);
    QWidget::setTabOrder(historyLink_, dayHistoryView_);
    QWidget::setTabOrder(dayHistoryView_, clearDayButton_);
    QWidget::setTabOrder(clearDayButton_, settingsButton_);
    QWidget::setTabOrder(settingsButton_, informationButton_);
    QWidget::setTabOrder(informationButton_, uninstallButton_);

    frontTypingGuard_ = new platform::FrontTypingGuard(this);
    // Under the lamp, which covers it.
    dayNotice_ = new platform::SpokenNotice(this, {4, 20});
    dayNotice_->setObjectName(QStringLiteral("dayNotice"));
}

void MainWindow::connectControls() {
    using platform::guardedSlot;
    connect(startButton_, &QPushButton::clicked, &workDay_,
            guardedSlot(&workDay_, &WorkDay::start));
    connect(stopButton_, &QPushButton::clicked, &workDay_, guardedSlot(&workDay_, &WorkDay::stop));
    connect(clearDayButton_, &QPushButton::clicked, &workDay_,
            guardedSlot(&workDay_, &WorkDay::clearDay));
    connect(settingsButton_, &QPushButton::clicked, this, &MainWindow::settingsRequested);
    connect(informationButton_, &QPushButton::clicked, this, &MainWindow::informationRequested);
    connect(historyLink_, &ClickLabel::clicked, this, &MainWindow::historyRequested);
    connect(uninstallButton_, &QPushButton::clicked, this, &MainWindow::uninstallRequested);

    connect(&workDay_, &WorkDay::changed, this, &MainWindow::showWorkDay);
    connect(&workDay_, &WorkDay::clockTicked, this, &MainWindow::showClock);
    connect(&workDay_, &WorkDay::attentionDue, this, &MainWindow::bringToFront);
}

void MainWindow::showWorkDay() {
    QWidget* const focusWas = isVisible() ? focusWidget() : nullptr;
    const bool wasRunning = std::exchange(shownRunning_, workDay_.running());
    const QString totalWas = todayTotalButton_->text();
    runningLamp_->setRunning(workDay_.running());
    stopButton_->setVisible(workDay_.stopOffered());
    // Start stays out of reach, by mouse and keyboard, while Stop is offered.
    startButton_->setVisible(!workDay_.stopOffered());
    const QString total = shown(workDay_.todayTotal());
    if (total != todayTotalButton_->text()) {
        todayTotalButton_->setText(total);
        // Read as one with its caption: "Общая работа: 0:00:07".
        todayTotalButton_->setAccessibleName(TotalCaption + QLatin1Char(' ') + total);
    }
    if (!workDay_.dateShown().empty())
        statusPanels_->setPanelText(DatePanel, shown(workDay_.dateShown()));
    if (isVisible() && !totalWas.isEmpty() &&
        (wasRunning != workDay_.running() || totalWas != total))
        tellChangeLater(focusWas);
}

// A screen reader speaks the changes of the focused control and nothing else. What the day's
// changes from elsewhere (the tray, the command line, "C") bring, the session's state and the
// total, is told as a notice once the change is over; a change that moved the focus of the active
// window (Start or Stop hidden under it) is told by the focus that came.
void MainWindow::tellChangeLater(QWidget* focused) {
    newsFocus_ = focused;
    QMetaObject::invokeMethod(this, &MainWindow::tellChange, Qt::QueuedConnection);
}

void MainWindow::tellChange() {
    if (isActiveWindow() && focusWidget() != newsFocus_)
        return;
    dayNotice_->tell(runningLamp_->accessibleName() + QStringLiteral(". ") +
                     todayTotalButton_->accessibleName());
}

void MainWindow::showClock() {
    statusPanels_->setPanelText(ElapsedPanel, shown(workDay_.elapsedText()));
    // The pieces are joined as Windows-1251 bytes and decoded once. The prefix ends in an asterisk
    // and a space, so a clock text of 12:30:05 gives a caption ending in "* 12:30:05 * ".
    setWindowTitle(shown(CaptionPrefix + workDay_.clockText() + " * "));
}

// Raised and kept above the others until the mouse moves over it, without taking the keyboard
// from the window the user types into: the window is not hidden and shown, nor made anew, so it
// keeps its focused control for when the user comes to it.
void MainWindow::bringToFront() {
    if (!isActiveWindow())
        frontTypingGuard_->arm();
    platform::showInFrontWithoutFocus(this);
    setStayOnTop(true);
}

void MainWindow::showInFront() {
    // Only the minimised bit is cleared, so other state bits such as maximised survive.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::setStayOnTop(bool on) {
    if (on == stayOnTop_)
        return;
    stayOnTop_ = on;
    platform::keepAbove(this, on);
}

// A control that does not take a move passes it up to the window, so such events arrive here too
// and childAt() tells them apart: over a label it finds the label, and the window stays on top.
void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's free area counts, not its controls.
    if (!childAt(event->position().toPoint()))
        setStayOnTop(false);
    QWidget::mouseMoveEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (!platform::pressFocusedButton(this, event))
        QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The handler is tested first, as calling an empty std::function throws. A handler that
    // returns false leaves the event ignored, which keeps the window open.
    event->setAccepted(!closeHandler_ || closeHandler_());
}

} // namespace timer
