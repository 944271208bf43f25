#include "SettingsWindow.h"

#include "common/SettingsLines.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace timer {

namespace {

constexpr int EditWidth = 129;
constexpr int EditHeight = 21;
constexpr int LabelGap = 3;

} // namespace

SettingsWindow::SettingsWindow(const LineList& settings, QWidget* parent)
    : SecondaryWindow(QStringLiteral("Н а с т р о й к и :"), QStringLiteral("Настройки"),
                      QSize(306, 177), QPoint(22, 28), parent) {
    passwordEdit_ = labelledEdit("passwordEdit", "Пароль производителя:", 16, 24);
    workPeriodEdit_ = labelledEdit("workPeriodEdit", "Рабочее время:", 16, 64);
    breakEdit_ = labelledEdit("breakEdit", "Перерыв:", 160, 64);
    breakfastEdit_ = labelledEdit("breakfastEdit", "Завтрак:", 16, 104);
    lunchEdit_ = labelledEdit("lunchEdit", "Обед:", 160, 104);
    dinnerEdit_ = labelledEdit("dinnerEdit", "Ужин:", 16, 144);
    // Built-in texts, replaced by copySettings.
    workPeriodEdit_->setText(QStringLiteral("1:00:00"));
    breakEdit_->setText(QStringLiteral("0:15:00"));

    passwordEdit_->setEchoMode(QLineEdit::Password);
    // The mask character is the style's; fix it to '*' whatever the style.
    passwordEdit_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    auto* saveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setGeometry(192, 16, 75, 25);
    connect(saveButton, &QPushButton::clicked, this,
            platform::guardedSlot(this, &SettingsWindow::save));

    setTabOrder(passwordEdit_, workPeriodEdit_);
    setTabOrder(workPeriodEdit_, breakEdit_);
    setTabOrder(breakEdit_, saveButton);
    setTabOrder(saveButton, breakfastEdit_);
    setTabOrder(breakfastEdit_, lunchEdit_);
    setTabOrder(lunchEdit_, dinnerEdit_);

    platform::guarded([this, &settings] { copySettings(settings); });
}

QLineEdit* SettingsWindow::labelledEdit(const char* name, const char* label, int left, int top) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, EditWidth, EditHeight);
    edit->setFont(platform::layoutFont(11, true));
    auto* caption = new QLabel(QString::fromUtf8(label), this);
    caption->adjustSize();
    caption->move(left, top - LabelGap - caption->height());
    caption->setBuddy(edit);
    return edit;
}

void SettingsWindow::copySettings(const LineList& settings) {
    workPeriodEdit_->setText(platform::fromCp1251(settings.lineAt(common::WorkPeriodLine)));
    breakEdit_->setText(platform::fromCp1251(settings.lineAt(common::BreakLine)));
    breakfastEdit_->setText(platform::fromCp1251(settings.lineAt(common::BreakfastLine)));
    lunchEdit_->setText(platform::fromCp1251(settings.lineAt(common::LunchLine)));
    dinnerEdit_->setText(platform::fromCp1251(settings.lineAt(common::DinnerLine)));
}

void SettingsWindow::save() {
    hide();
    emit saveRequested(passwordEdit_->text(), SettingsEntry{
                                                  platform::toCp1251(workPeriodEdit_->text()),
                                                  platform::toCp1251(breakEdit_->text()),
                                                  platform::toCp1251(breakfastEdit_->text()),
                                                  platform::toCp1251(lunchEdit_->text()),
                                                  platform::toCp1251(dinnerEdit_->text()),
                                              });
}

} // namespace timer
