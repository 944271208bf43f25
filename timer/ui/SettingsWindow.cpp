// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/SettingsWindow.h"

#include "common/SettingsLines.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "timer/ui/LabelledEdit.h"

#include <QPushButton>

namespace timer {

SettingsWindow::SettingsWindow(const LineList& settings, QWidget* parent)
    : SecondaryWindow(QStringLiteral("Н а с т р о й к и :"), QStringLiteral("Настройки"),
                      QSize(306, 177), QPoint(22, 28), parent) {
    passwordEdit_ = new LabelledEdit("passwordEdit", QStringLiteral("Пароль производителя:"),
                                     {16, 24}, this, LabelledEdit::Echo::Masked);
    workPeriodEdit_ =
        new LabelledEdit("workPeriodEdit", QStringLiteral("Рабочее время:"), {16, 64}, this);
    breakEdit_ = new LabelledEdit("breakEdit", QStringLiteral("Перерыв:"), {160, 64}, this);
    breakfastEdit_ = new LabelledEdit("breakfastEdit", QStringLiteral("Завтрак:"), {16, 104}, this);
    lunchEdit_ = new LabelledEdit("lunchEdit", QStringLiteral("Обед:"), {160, 104}, this);
    dinnerEdit_ = new LabelledEdit("dinnerEdit", QStringLiteral("Ужин:"), {16, 144}, this);
    // Built-in texts, replaced by copySettings.
    workPeriodEdit_->setText(QStringLiteral("1:00:00"));
    breakEdit_->setText(QStringLiteral("0:15:00"));

    auto* saveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setGeometry(192, 16, 75, 25);
    connect(saveButton, &QPushButton::clicked, this,
            platform::guardedSlot(this, &SettingsWindow::save));

    // Each call puts its second widget after its first, so the chain is built from the front; the
    // button comes between the break and breakfast boxes.
    setTabOrder(passwordEdit_, workPeriodEdit_);
    setTabOrder(workPeriodEdit_, breakEdit_);
    setTabOrder(breakEdit_, saveButton);
    setTabOrder(saveButton, breakfastEdit_);
    setTabOrder(breakfastEdit_, lunchEdit_);
    setTabOrder(lunchEdit_, dinnerEdit_);

    // Runs after the built-in texts are set, or those would overwrite the loaded ones.
    platform::guarded([this, &settings] { copySettings(settings); });
}

void SettingsWindow::copySettings(const LineList& settings) {
    workPeriodEdit_->setText(platform::fromCp1251(settings.lineAt(common::WorkPeriodLine)));
    breakEdit_->setText(platform::fromCp1251(settings.lineAt(common::BreakLine)));
    breakfastEdit_->setText(platform::fromCp1251(settings.lineAt(common::BreakfastLine)));
    lunchEdit_->setText(platform::fromCp1251(settings.lineAt(common::LunchLine)));
    dinnerEdit_->setText(platform::fromCp1251(settings.lineAt(common::DinnerLine)));
}

// Hiding leaves the boxes' texts in place, so they can still be read; a directly connected slot
// runs with the window already hidden.
void SettingsWindow::save() {
    hide();
    // The five values fill SettingsEntry by position, so their order must follow its fields.
    emit saveRequested(passwordEdit_->text(), SettingsEntry{
                                                  platform::toCp1251(workPeriodEdit_->text()),
                                                  platform::toCp1251(breakEdit_->text()),
                                                  platform::toCp1251(breakfastEdit_->text()),
                                                  platform::toCp1251(lunchEdit_->text()),
                                                  platform::toCp1251(dinnerEdit_->text()),
                                              });
}

} // namespace timer
