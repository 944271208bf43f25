#include "UninstallDialog.h"

#include "common/InstallPaths.h"
#include "common/TimeText.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/QuitEndpoint.h"

#include <QCloseEvent>
#include <QCoreApplication>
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

QPushButton* answerButton(QWidget* parent, const QString& text, int left, int top, int width,
                          int height) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(left, top, width, height);
    button->setFont(platform::layoutFont(24, true));
    // Enter answers with the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

} // namespace

UninstallDialog::UninstallDialog(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("UninstallDialog"));
    setWindowTitle(QStringLiteral("Удаление ZULTimer"));
    setFixedSize(424, 126);
    move(314, 276);
    setFont(platform::layoutFont(11, false));
    QPalette red = palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(red);
    setAutoFillBackground(true);

    question = new QLabel(Question, this);
    question->setObjectName(QStringLiteral("question"));
    question->move(8, 8);
    question->setFont(platform::layoutFont(16, true));
    QPalette yellow = question->palette();
    yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
    question->setPalette(yellow);
    question->adjustSize();

    elapsedLabel = new QLabel(this);
    elapsedLabel->setObjectName(QStringLiteral("elapsedLabel"));
    elapsedLabel->setGeometry(184, 104, 3, 13);
    elapsedLabel->hide();

    confirmationTimeLabel = new QLabel(QStringLiteral("0:00:00"), this);
    confirmationTimeLabel->setObjectName(QStringLiteral("confirmationTimeLabel"));
    confirmationTimeLabel->setGeometry(24, 40, 36, 13);
    confirmationTimeLabel->hide();

    noButton = answerButton(this, QStringLiteral("< НЕТ"), 88, 56, 97, 41);
    noButton->setObjectName(QStringLiteral("noButton"));
    yesButton = answerButton(this, QStringLiteral("ДА >"), 248, 56, 97, 41);
    yesButton->setObjectName(QStringLiteral("yesButton"));
    doneButton = answerButton(this, QStringLiteral("Удалено"), 144, 32, 137, 65);
    doneButton->setObjectName(QStringLiteral("doneButton"));
    doneButton->hide();
    setTabOrder(noButton, yesButton);
    setTabOrder(yesButton, doneButton);
    // The first answer in tab order has the focus, so Enter or Space at once answers no.
    noButton->setFocus();

    countdownTimer = new QTimer(this);
    countdownTimer->setObjectName(QStringLiteral("countdownTimer"));
    countdownTimer->setInterval(1000);
    countdownTimer->setTimerType(Qt::PreciseTimer);

    connect(noButton, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { decline(); }); });
    connect(yesButton, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { confirm(); }); });
    connect(doneButton, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { finish(); }); });
    connect(countdownTimer, &QTimer::timeout, this,
            [this] { platform::guarded([this] { countdownTick(); }); });
}

void UninstallDialog::decline() {
    close();
}

void UninstallDialog::confirm() {
    // Whether a timer is running or not, the removal goes on; nothing waits for its answer.
    platform::postQuitRequest(TimerTitle);
    confirmationTimeLabel->setText(platform::fromCp1251(common::formatTime(common::currentTime())));
    noButton->hide();
    yesButton->hide();
    question->setText(ProgressText);
    question->adjustSize();
    countdownTimer->start();
}

void UninstallDialog::finish() {
    close();
}

void UninstallDialog::countdownTick() {
    const common::DayFraction confirmed =
        common::parseTime(platform::toCp1251(confirmationTimeLabel->text()));
    common::DayFraction elapsed = common::currentTime() - confirmed;
    // The dialog keeps the time of day only: a time before the confirmation time means that
    // midnight has passed since, so the countdown goes on across it instead of starting over.
    if (elapsed < 0)
        elapsed += 1;
    elapsedLabel->setText(platform::fromCp1251(common::formatTime(elapsed)));
    // A threshold rather than an exact second, so that a late tick cannot miss the removal.
    if (std::llround(elapsed * common::MillisecondsPerDay) >= RemovalDelayMs)
        removeInstallation();
}

void UninstallDialog::removeInstallation() {
    // Each file is tried whatever became of the one before; a file that stays is not reported.
    for (const std::string_view path : common::install::RemovalList)
        platform::deleteFile(path);
    doneButton->show();
    elapsedLabel->hide();
    question->hide();
    // The removal has done its work: no later tick runs it again.
    countdownTimer->stop();
}

void UninstallDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    // A tool window does not end the application when it closes; the dialog is the program's
    // main window, so its close ends the program, with exit code 0 whatever the state.
    QCoreApplication::exit(0);
}

} // namespace uninstaller
