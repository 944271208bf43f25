// SPDX-License-Identifier: GPL-3.0-or-later
#include "uninstaller/ui/UninstallDialog.h"

#include "common/ControlProtocol.h"
#include "common/Identity.h"
#include "common/InstallPaths.h"
#include "platform/AccessibleWidgets.h"
#include "platform/ErrorBox.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/QuitMessage.h"
#include "platform/ToolWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

namespace uninstaller {

namespace {

// The application title of the timer, by which a running timer is found.
const QString TimerTitle = QString::fromLatin1(common::identity::TimerTitle);

const QString Question = QStringLiteral("Вы действительно хотите удалить программу? ");
const QString ProgressText = QStringLiteral("  У  д  а  л  е  н  и  е . . . ");

// name: what assistive technology says for the button, without the arrows of its text.
QPushButton* answerButton(QWidget* parent, const char* name, const QString& text,
                          const QString& accessibleName, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(accessibleName);
    button->setGeometry(geometry);
    button->setFont(platform::layoutFont(24, true));
    // Enter answers with the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

} // namespace

UninstallDialog::UninstallDialog(QWidget* parent) : QWidget(parent, platform::ToolWindowFlags) {
    platform::giveAccessibleRole(staticMetaObject, QAccessible::Dialog);
    setObjectName(QStringLiteral("UninstallDialog"));
    setWindowTitle(QStringLiteral("Удаление ZULTimer"));
    setAccessibleDescription(QStringLiteral("Удаление программы VAROZ"));
    setFixedSize(424, 126);
    move(314, 276);
    setFont(platform::layoutFont(11, false));
    QPalette red = palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(red);
    setAutoFillBackground(true);

    question_ = new QLabel(Question, this);
    question_->setObjectName(QStringLiteral("question"));
    question_->move(8, 8);
    question_->setFont(platform::layoutFont(16, true));
    QPalette yellow = question_->palette();
    yellow.setColor(QPalette::WindowText, QColor(255, 255, 0));
    question_->setPalette(yellow);
    question_->adjustSize();

    noButton_ = answerButton(this, "noButton", QStringLiteral("< НЕТ"), QStringLiteral("Нет"),
                             {88, 56, 97, 41});
    yesButton_ = answerButton(this, "yesButton", QStringLiteral("ДА >"), QStringLiteral("Да"),
                              {248, 56, 97, 41});
    doneButton_ = answerButton(this, "doneButton", QStringLiteral("Удалено"),
                               QStringLiteral("Удалено"), {144, 32, 137, 65});
    doneButton_->hide();
    setTabOrder(noButton_, yesButton_);
    setTabOrder(yesButton_, doneButton_);
    // The first answer in tab order has the focus, so Enter or Space at once answers no.
    noButton_->setFocus();

    countdownTimer_ = new QTimer(this);
    countdownTimer_->setObjectName(QStringLiteral("countdownTimer"));
    countdownTimer_->setInterval(1000);
    countdownTimer_->setTimerType(Qt::PreciseTimer);

    using platform::guardedSlot;
    connect(noButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(yesButton_, &QPushButton::clicked, this, guardedSlot(this, &UninstallDialog::confirm));
    connect(doneButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(countdownTimer_, &QTimer::timeout, this,
            guardedSlot(this, &UninstallDialog::countdownTick));
}

void UninstallDialog::confirm() {
    // Whether a timer is running or not, the removal goes on; nothing waits for its answer.
    platform::postQuitMessage(
        TimerTitle, common::control_protocol::lineOf(common::control_protocol::Request::Quit));
    countdown_.start();
    noButton_->hide();
    yesButton_->hide();
    question_->setText(ProgressText);
    question_->adjustSize();
    countdownTimer_->start();
}

void UninstallDialog::countdownTick() {
    if (countdown_.tick())
        removeInstallation();
}

void UninstallDialog::removeInstallation() {
    // Each file is tried whatever became of the one before; a file that stays is not reported.
    for (const std::string_view path : common::install::RemovalList)
        platform::deleteFile(path);
    doneButton_->show();
    question_->hide();
    // The removal has done its work: no later tick runs it again.
    countdownTimer_->stop();
}

// Escape closes the dialog as its close box does.
void UninstallDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void UninstallDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    // A tool window does not end the application when it closes; the dialog is the program's
    // main window, so its close ends the program, with exit code 0 whatever the state.
    QCoreApplication::exit(0);
}

} // namespace uninstaller
