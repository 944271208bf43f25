#include "SettingsWindow.h"

#include "common/InstallPaths.h"

#include "common/SettingsLines.h"
#include "platform/AccessPassword.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int EditWidth = 129;
constexpr int EditHeight = 21;
constexpr int LabelGap = 3;

} // namespace

SettingsWindow::SettingsWindow(LineList& settings, QWidget* parent)
    : SecondaryWindow(QStringLiteral("Н а с т р о й к и :"), QSize(306, 177), QPoint(22, 28),
                      parent),
      settings_(settings) {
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

    platform::guarded([this] { copySettings(); });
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

void SettingsWindow::copySettings() {
    workPeriodEdit_->setText(platform::fromCp1251(settings_.lineAt(WorkPeriodLine)));
    breakEdit_->setText(platform::fromCp1251(settings_.lineAt(BreakLine)));
    breakfastEdit_->setText(platform::fromCp1251(settings_.lineAt(BreakfastLine)));
    lunchEdit_->setText(platform::fromCp1251(settings_.lineAt(LunchLine)));
    dinnerEdit_->setText(platform::fromCp1251(settings_.lineAt(DinnerLine)));
}

void SettingsWindow::save() {
    hide();
    if (!passwordMatches())
        return;
    if (workPeriodEdit_->text().isEmpty())
        return;
    if (breakEdit_->text().isEmpty())
        return;
    settings_.replaceLine(WorkPeriodLine, platform::toCp1251(workPeriodEdit_->text()));
    settings_.replaceLine(BreakLine, platform::toCp1251(breakEdit_->text()));
    settings_.replaceLine(BreakfastLine, platform::toCp1251(breakfastEdit_->text()));
    settings_.replaceLine(LunchLine, platform::toCp1251(lunchEdit_->text()));
    settings_.replaceLine(DinnerLine, platform::toCp1251(dinnerEdit_->text()));
}

// The typed text's UTF-8 bytes, exactly as typed, against the installation's hash; the
// temporary copy is wiped as soon as it has been checked.
bool SettingsWindow::passwordMatches() const {
    QByteArray typed = passwordEdit_->text().toUtf8();
    const bool matches = platform::verifyAccessPassword(
        common::install::AccessHashFile, std::string_view(typed.constData(), typed.size()));
    platform::wipeSecret(typed.data(), static_cast<std::size_t>(typed.size()));
    return matches;
}
