// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/PasswordWindow.h"

#include "platform/ErrorBox.h"
#include "platform/Fonts.h"
#include "timer/ui/LabelledEdit.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace timer {

namespace {

// Why the window is there, one label a line.
const char* const Explanation[] = {
    "Пароль защищает настройки: пока он не задан,",
    "их нельзя сохранить. Если закрыть окно без",
    "пароля, VAROZ спросит его при следующем запуске.",
};

} // namespace

PasswordWindow::PasswordWindow(QWidget* parent)
    : SecondaryWindow(QStringLiteral("П а р о л ь :"), QStringLiteral("Пароль"), QSize(306, 177),
                      std::nullopt, parent) {
    passwordEdit_ = new LabelledEdit("passwordEdit", QStringLiteral("Новый пароль производителя:"),
                                     {16, 24}, this, LabelledEdit::Echo::Masked);
    repeatEdit_ = new LabelledEdit("repeatEdit", QStringLiteral("Ещё раз:"), {16, 64}, this,
                                   LabelledEdit::Echo::Masked);

    auto* saveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setGeometry(192, 16, 75, 25);
    saveButton->setDefault(true);
    auto* laterButton = new QPushButton(QStringLiteral("Позже"), this);
    laterButton->setObjectName(QStringLiteral("laterButton"));
    laterButton->setGeometry(192, 56, 75, 25);

    problemLabel_ = new QLabel(this);
    problemLabel_->setObjectName(QStringLiteral("problemLabel"));
    problemLabel_->setGeometry(16, 92, 274, 16);
    problemLabel_->setFont(platform::layoutFont(11, true));

    // The three lines stand at 116, 132 and 148, below the problem label, which ends at 92 + 16 =
    // 108.
    int top = 116;
    for (const char* line : Explanation) {
        auto* label = new QLabel(QString::fromUtf8(line), this);
        label->setObjectName(QStringLiteral("explanationLabel"));
        label->adjustSize();
        label->move(16, top);
        top += 16;
    }

    connect(saveButton, &QPushButton::clicked, this,
            platform::guardedSlot(this, &PasswordWindow::savePassword));
    connect(passwordEdit_, &QLineEdit::returnPressed, repeatEdit_,
            [this] { repeatEdit_->setFocus(); });
    connect(repeatEdit_, &QLineEdit::returnPressed, this,
            platform::guardedSlot(this, &PasswordWindow::savePassword));
    connect(laterButton, &QPushButton::clicked, this, &QWidget::close);

    setTabOrder(passwordEdit_, repeatEdit_);
    setTabOrder(repeatEdit_, saveButton);
    setTabOrder(saveButton, laterButton);
}

bool PasswordWindow::ask() {
    // Modality is set before showing, since Qt applies it only when a window is shown.
    setWindowModality(Qt::ApplicationModal);
    showWindow();
    raise();
    activateWindow();
    passwordEdit_->setFocus();
    QEventLoop loop;
    connect(this, &PasswordWindow::closed, &loop, &QEventLoop::quit);
    // If the window has already been closed by now, closed() has been emitted and would not come
    // again to end the loop.
    if (isVisible())
        loop.exec();
    return passwordSet_;
}

void PasswordWindow::closeEvent(QCloseEvent* event) {
    SecondaryWindow::closeEvent(event);
    // quit() only marks the loop as finished, so the rest of close() still runs before ask()
    // returns.
    emit closed();
}

void PasswordWindow::showProblem(const char* text) {
    problemLabel_->setText(QString::fromUtf8(text));
}

void PasswordWindow::savePassword() {
    if (passwordEdit_->text().isEmpty()) {
        showProblem("Введите пароль.");
        passwordEdit_->setFocus();
        return;
    }
    if (passwordEdit_->text() != repeatEdit_->text()) {
        showProblem("Пароли не совпадают, введите их снова.");
        // Masked text gives no hint which box is wrong, so both are emptied.
        passwordEdit_->clear();
        repeatEdit_->clear();
        passwordEdit_->setFocus();
        return;
    }
    emit passwordChosen(passwordEdit_->text());
}

void PasswordWindow::passwordStored() {
    // Set before close(), which emits closed(): a slot that asks passwordSet() there already gets
    // true.
    passwordSet_ = true;
    passwordEdit_->clear();
    repeatEdit_->clear();
    close();
}

} // namespace timer
