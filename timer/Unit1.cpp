#include "Unit1.h"

#include "ClickLabel.h"
#include "DataFiles.h"
#include "Fonts.h"
#include "LineListView.h"
#include "Reminders.h"
#include "Resources.h"
#include "Shape.h"
#include "StatusPanels.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "common/InstallPaths.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/Errors.h"
#include "platform/Integer.h"
#include "platform/QuitEndpoint.h"
#include "platform/RunAndWait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using common::CurrentTime;
using common::FormatTime;
using common::ParseTime;
using common::TodayText;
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

TForm1::TForm1(platform::SoundOutput& sound, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      CB1(LineList::emptyLines(216)), MP(sound, install::WorkReminderSound),
      MP1(sound, install::BreakReminderSound),
      opt(LineList::emptyLines(
          17, "opt\r\n0:00:10\r\n0:00:15\r\n29.06.2007\r\n0:00:00\r\n0:00:00\r\n0:00:00\r\n")),
      MP2(sound, install::EndOfDaySound), GM(sound, install::MorningSound),
      GD(sound, install::DaySound), GE(sound, install::EveningSound),
      GN(sound, install::NightSound), BF(sound, install::BreakfastSound),
      D(sound, install::LunchSound), S(sound, install::DinnerSound) {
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
    const QFont font = msSansSerif(11, true);
    const QFont bigFont = msSansSerif(16, true);
    setFont(font);

    Timer1 = new platform::SecondTimer(this);
    connect(Timer1, &platform::SecondTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->setEnabled(true);

    Edit1 = new QLineEdit(shown(Zero), this);
    Edit1->setGeometry(8, 0, 73, 21);
    Edit1->hide();

    Button1 = makeButton(this, QStringLiteral("Start"), {24, 48, 113, 41}, bigFont);
    Button2 = makeButton(this, QStringLiteral("Stop"), {24, 48, 113, 41}, bigFont);
    Button2->hide();
    B = new QPushButton(shown(Zero), this);
    B->setGeometry(24, 16, 113, 25);

    StatusBar1 = new StatusPanels({40, 130, 40, 50},
                                  {QStringLiteral("Timer:"), QStringLiteral("t"),
                                   QStringLiteral("Date:"), QStringLiteral("D")},
                                  this);
    StatusBar1->setGeometry(0, 104, 344, 19);
    StatusBar1->setFont(QFont());

    Image1 = new QLabel(this);
    Image1->setGeometry(216, 56, 57, 41);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/image1.png")));

    CB1Box = new LineListView(CB1, this);
    CB1Box->setGeometry(160, 16, 161, 33);

    Label1 = new ClickLabel(QStringLiteral("История:"), this);
    Label1->setGeometry(160, 0, 55, 13);
    Label1->setCursor(Qt::PointingHandCursor);

    Button3 = makeButton(this, QStringLiteral("C"), {320, 16, 17, 17}, font);

    l = new Shape(this);
    l->setGeometry(3, 19, 17, 17);
    l->setBrushColor(Red);

    Label2 = new QLabel(QStringLiteral("Общая работа:"), this);
    Label2->setGeometry(24, 3, 90, 13);
    Label2->setCursor(Qt::PointingHandCursor);

    Button4 = makeButton(this, QStringLiteral("O"), {320, 32, 17, 17}, font);

    RealTime = new QLabel(shown(Zero), this);
    RealTime->setGeometry(24, 88, 44, 13);
    RealTime->hide();

    Button5 = makeButton(this, QStringLiteral("?"), {312, 72, 25, 25}, font);
    Button6 = makeButton(this, QStringLiteral("U"), {287, 72, 25, 25}, font);

    // Keyboard order: Start or Stop, B, the day list, "C", "O", "?", "U".
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, B);
    QWidget::setTabOrder(B, CB1Box);
    QWidget::setTabOrder(CB1Box, Button3);
    QWidget::setTabOrder(Button3, Button4);
    QWidget::setTabOrder(Button4, Button5);
    QWidget::setTabOrder(Button5, Button6);

    const auto guard = [this](void (TForm1::*handler)()) {
        return [this, handler] { platform::guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(Button1, &QPushButton::clicked, this, guard(&TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guard(&TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guard(&TForm1::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guard(&TForm1::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guard(&TForm1::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guard(&TForm1::Button6Click));
    connect(Label1, &ClickLabel::clicked, this, guard(&TForm1::Label1Click));

    platform::guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

bool TForm1::running() const {
    return l->brushColor() == Lime;
}

// Start-up: today's date, the day history and the settings, today's total on the same day, and
// the greeting. The first step that fails ends it (and so no greeting plays).
void TForm1::FormCreate() {
    StatusBar1->setPanelText(3, shown(TodayText()));
    CB1.LoadFile(install::DayHistoryFile);
    try {
        SessionCount = platform::toInteger(CB1.LineAt(0));
    } catch (const platform::ConvertError&) {
        // A day history whose count cannot be read is not one to record sessions in: the file
        // is kept as it is for the user to repair.
        CB1.disownFile();
        throw;
    }
    opt.LoadFile(install::SettingsFile);
    if (opt.LineAt(3) == TodayText())
        B->setText(shown(CB1.LineAt(SessionCount)));
    Greet();
}

void TForm1::Greet() {
    StartupTime = CurrentTime();
    switch (GreetingFor(StartupTime)) {
    case Greeting::Morning:
        GM.play();
        break;
    case Greeting::Day:
        GD.play();
        break;
    case Greeting::Evening:
        GE.play();
        break;
    case Greeting::Night:
        GN.play();
        break;
    case Greeting::None:
        break;
    }
}

void TForm1::Timer1Timer() {
    try {
        ClockDisplay();
        ReminderChecks();
    } catch (const std::exception& error) {
        // An unreadable period fails at every tick while it stays so: one box at a time.
        if (tickErrorShown_)
            return;
        tickErrorShown_ = true;
        platform::showErrorBox(error.what());
        tickErrorShown_ = false;
    }
}

void TForm1::ClockDisplay() {
    const common::DayFraction now = CurrentTime();
    const std::string nowText = FormatTime(now);
    StatusBar1->setPanelText(1, shown(FormatTime(now - ParseTime(textOf(Edit1)))));
    RealTime->setText(shown(nowText));
    setWindowTitle(shown(CaptionPrefix + nowText + " * "));
}

void TForm1::ReminderChecks() {
    const std::string now = textOf(RealTime);
    if (now == "7:00:00")
        GM.play();
    if (now == "23:00:00")
        GN.play();
    if (now == opt.LineAt(4))
        BF.play();
    if (now == opt.LineAt(5))
        D.play();
    if (now == opt.LineAt(6))
        S.play();
    if (now == "23:59:59") {
        Timer1->setEnabled(false);
        BringToFront();
        MP2.play();
    }
    if (l->brushColor() == Lime)
        PeriodReminders(1, MP);
    if (l->brushColor() == Red)
        PeriodReminders(2, MP1);
}

// Five minutes before, at and five minutes after the end of the period in a settings line.
void TForm1::PeriodReminders(long long settingsLine, platform::SoundPlayer& player) {
    const std::string elapsed = platform::toCp1251(StatusBar1->panelText(1));
    if (elapsed == EarlyThreshold(opt.LineAt(settingsLine))) {
        BringToFront();
        player.play();
    }
    if (elapsed == opt.LineAt(settingsLine)) {
        BringToFront();
        player.play();
    }
    if (elapsed == LateThreshold(opt.LineAt(settingsLine))) {
        BringToFront();
        player.play();
    }
}

void TForm1::BringToFront() {
    hide();
    show();
    setStayOnTop(true);
}

void TForm1::setStayOnTop(bool on) {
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

void TForm1::FormMouseMove() {
    setStayOnTop(false);
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's free area counts, not its controls.
    if (!childAt(event->position().toPoint()))
        platform::guarded([this] { FormMouseMove(); });
    QWidget::mouseMoveEvent(event);
}

// Start.
void TForm1::Button1Click() {
    l->setBrushColor(Lime);
    Edit1->setText(shown(FormatTime(CurrentTime())));
    Button2->show();
    // Start stays out of reach, by mouse and keyboard, while a session runs.
    Button1->hide();
    if (opt.LineAt(3) != TodayText())
        DayRollover();
    Timer1->setEnabled(true);
}

// The first Start of a new day closes the stored day: its last total becomes an all-time entry,
// and the day history starts afresh from the clean template.
void TForm1::DayRollover() {
    if (!opt.loadedFromFile())
        throw platform::FileCreateError(
            install::AllTimeHistoryFile,
            "The settings could not be read at start-up, so the day is not closed");
    LineList& CBH = Form4->CBH;
    // An all-time history that could not be read at start-up cannot take the closed day, so
    // the day is not closed: resetting the day history now would lose its total.
    CheckDataFileSaveable(CBH, install::AllTimeHistoryFile);
    const std::string entry = opt.LineAt(3) + "  -  " + CB1.LineAt(SessionCount);
    const long long n = platform::toInteger(CBH.LineAt(0));
    MakeRoomFor(CBH, n + 1);
    CBH.ReplaceLine(n + 1, entry);
    CBH.ReplaceLine(0, std::to_string(n + 1));
    opt.ReplaceLine(3, TodayText());
    B->setText(shown(Zero));
    SessionCount = 0;
    CB1.LoadFile(install::CleanTemplateFile);
    SaveDataFile(CB1, install::DayHistoryFile);
    SaveDataFile(CBH, install::AllTimeHistoryFile);
}

// Ends the running session: its length joins today's total, which becomes the next line of the
// day history.
void TForm1::RecordSession() {
    l->setBrushColor(Red);
    B->setText(shown(FormatTime(ParseTime(textOf(B)) +
                                ParseTime(platform::toCp1251(StatusBar1->panelText(1))))));
    Edit1->setText(shown(FormatTime(CurrentTime())));
    Button2->hide();
    Button1->show();
    MakeRoomFor(CB1, SessionCount + 1);
    CB1.ReplaceLine(SessionCount + 1, textOf(B));
    SessionCount = SessionCount + 1;
}

// Stop.
void TForm1::Button2Click() {
    RecordSession();
    CB1.ReplaceLine(0, std::to_string(SessionCount));
    SaveDataFile(CB1, install::DayHistoryFile);
    Timer1->setEnabled(true);
}

// "C": clears the day without asking; a running session goes on.
void TForm1::Button3Click() {
    B->setText(shown(Zero));
    SessionCount = 0;
    CB1.LoadFile(install::CleanTemplateFile);
    SaveDataFile(CB1, install::DayHistoryFile);
}

void TForm1::FormClose() {
    if (running())
        RecordSession();
    CB1.ReplaceLine(0, std::to_string(SessionCount));
    SaveDataFile(CB1, install::DayHistoryFile);
    SaveDataFile(opt, install::SettingsFile);
}

void TForm1::closeEvent(QCloseEvent* event) {
    try {
        FormClose();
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

void TForm1::Label1Click() {
    Form4->ShowWindow();
}
void TForm1::Button4Click() {
    Form3->ShowWindow();
}
void TForm1::Button5Click() {
    Form5->ShowWindow();
}

// "U": runs the uninstaller and waits for it, handling nothing meanwhile. A quit request that
// it sent is taken before anything else.
void TForm1::Button6Click() {
    platform::RunAndWait(install::UninstallerProgram, "", 1);
    if (QuitRequests)
        QuitRequests->takePendingRequest();
}
