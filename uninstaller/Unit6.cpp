#include "Unit6.h"

#include "common/InstallPaths.h"
#include "common/TimeText.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/Files.h"
#include "platform/QuitEndpoint.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace uninstaller {

namespace {

// The application title of the timer, by which a running timer is found.
const QString TimerTitle = QStringLiteral("VAROZ");

const QString Question = QStringLiteral("Вы действительно хотите удалить программу? ");
const QString ProgressText = QStringLiteral("  У  д  а  л  е  н  и  е . . . ");

// The timer is given this long to quit before its files go.
constexpr long long RemovalDelayMs = 5000;

// The dialog's typeface is not on Linux systems; the nearest sans-serif font stands in for it.
QFont dialogFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QPushButton* answerButton(QWidget* parent, const QString& text, int left, int top, int width,
                          int height) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(left, top, width, height);
    button->setFont(dialogFont(24, true));
    // Enter answers with the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Удаление ZULTimer"));
    setFixedSize(424, 126);
    move(314, 276);
    setFont(dialogFont(11, false));
    QPalette red = palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(red);
    setAutoFillBackground(true);

    Label1 = new QLabel(Question, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 8);
    Label1->setFont(dialogFont(16, true));
    QPalette yellow = Label1->palette();
    yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
    Label1->setPalette(yellow);
    Label1->adjustSize();

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(184, 104, 3, 13);
    Label2->hide();

    Label3 = new QLabel(QStringLiteral("0:00:00"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(24, 40, 36, 13);
    Label3->hide();

    Button1 = answerButton(this, QStringLiteral("< НЕТ"), 88, 56, 97, 41);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = answerButton(this, QStringLiteral("ДА >"), 248, 56, 97, 41);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = answerButton(this, QStringLiteral("Удалено"), 144, 32, 137, 65);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->hide();
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    // The first answer in tab order has the focus, so Enter or Space at once answers no.
    Button1->setFocus();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setTimerType(Qt::PreciseTimer);

    connect(Button1, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { Button3Click(); }); });
    connect(Timer1, &QTimer::timeout, this,
            [this] { platform::guarded([this] { Timer1Timer(); }); });
}

void TForm1::Button1Click() {
    close();
}

void TForm1::Button2Click() {
    // Whether a timer is running or not, the removal goes on; nothing waits for its answer.
    platform::postQuitRequest(TimerTitle);
    Label3->setText(platform::fromCp1251(common::FormatTime(common::CurrentTime())));
    Button1->hide();
    Button2->hide();
    Label1->setText(ProgressText);
    Label1->adjustSize();
    Timer1->start();
}

void TForm1::Button3Click() {
    close();
}

void TForm1::Timer1Timer() {
    const common::DayFraction confirmed = common::ParseTime(platform::toCp1251(Label3->text()));
    common::DayFraction elapsed = common::CurrentTime() - confirmed;
    // The dialog keeps the time of day only: a time before the confirmation time means that
    // midnight has passed since, so the countdown goes on across it instead of starting over.
    if (elapsed < 0)
        elapsed += 1;
    Label2->setText(platform::fromCp1251(common::FormatTime(elapsed)));
    // A threshold rather than an exact second, so that a late tick cannot miss the removal.
    if (std::llround(elapsed * common::MillisecondsPerDay) >= RemovalDelayMs)
        removeInstallation();
}

void TForm1::removeInstallation() {
    // Each file is tried whatever became of the one before; a file that stays is not reported.
    for (const std::string_view path : common::install::RemovalList)
        platform::deleteFile(path);
    Button3->show();
    Label2->hide();
    Label1->hide();
    // The removal has done its work: no later tick runs it again.
    Timer1->stop();
}

void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    // A tool window does not end the application when it closes; the dialog is the program's
    // main window, so its close ends the program, with exit code 0 whatever the state.
    QCoreApplication::exit(0);
}

} // namespace uninstaller
