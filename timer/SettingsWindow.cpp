#include "SettingsWindow.h"

#include "common/InstallPaths.h"

#include "platform/AccessPassword.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The settings lines behind workPeriodEdit to dinnerEdit.
constexpr int WorkLine = 1;
constexpr int BreakLine = 2;
constexpr int BreakfastLine = 4;
constexpr int LunchLine = 5;
constexpr int DinnerLine = 6;

constexpr int EditWidth = 129;
constexpr int EditHeight = 21;
constexpr int LabelGap = 3;

} // namespace

SettingsWindow::SettingsWindow(LineList& settings, QWidget* parent)
    : SecondaryWindow(QStringLiteral("Н а с т р о й к и :"), QSize(306, 177), QPoint(22, 28),
                      parent),
      settings_(settings) {
    passwordEdit = labelledEdit("Пароль производителя:", 16, 24);
    workPeriodEdit = labelledEdit("Рабочее время:", 16, 64);
    breakEdit = labelledEdit("Перерыв:", 160, 64);
    breakfastEdit = labelledEdit("Завтрак:", 16, 104);
    lunchEdit = labelledEdit("Обед:", 160, 104);
    dinnerEdit = labelledEdit("Ужин:", 16, 144);
    // Built-in texts, replaced by copySettings.
    workPeriodEdit->setText(QStringLiteral("1:00:00"));
    breakEdit->setText(QStringLiteral("0:15:00"));

    passwordEdit->setEchoMode(QLineEdit::Password);
    // The mask character is the style's; fix it to '*' whatever the style.
    passwordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    saveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    saveButton->setGeometry(192, 16, 75, 25);
    connect(saveButton, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { save(); }); });

    setTabOrder(passwordEdit, workPeriodEdit);
    setTabOrder(workPeriodEdit, breakEdit);
    setTabOrder(breakEdit, saveButton);
    setTabOrder(saveButton, breakfastEdit);
    setTabOrder(breakfastEdit, lunchEdit);
    setTabOrder(lunchEdit, dinnerEdit);

    platform::guarded([this] { copySettings(); });
}

QLineEdit* SettingsWindow::labelledEdit(const char* label, int left, int top) {
    auto* edit = new QLineEdit(this);
    edit->setGeometry(left, top, EditWidth, EditHeight);
    edit->setFont(platform::layoutFont(11, true));
    auto* caption = new QLabel(QString::fromUtf8(label), this);
    caption->adjustSize();
    caption->move(left, top - LabelGap - caption->height());
    caption->setBuddy(edit);
    return edit;
}

void SettingsWindow::copySettings() {
    workPeriodEdit->setText(platform::fromCp1251(settings_.lineAt(WorkLine)));
    breakEdit->setText(platform::fromCp1251(settings_.lineAt(BreakLine)));
    breakfastEdit->setText(platform::fromCp1251(settings_.lineAt(BreakfastLine)));
    lunchEdit->setText(platform::fromCp1251(settings_.lineAt(LunchLine)));
    dinnerEdit->setText(platform::fromCp1251(settings_.lineAt(DinnerLine)));
}

void SettingsWindow::save() {
    hide();
    if (!passwordMatches())
        return;
    if (workPeriodEdit->text().isEmpty())
        return;
    if (breakEdit->text().isEmpty())
        return;
    settings_.replaceLine(WorkLine, platform::toCp1251(workPeriodEdit->text()));
    settings_.replaceLine(BreakLine, platform::toCp1251(breakEdit->text()));
    settings_.replaceLine(BreakfastLine, platform::toCp1251(breakfastEdit->text()));
    settings_.replaceLine(LunchLine, platform::toCp1251(lunchEdit->text()));
    settings_.replaceLine(DinnerLine, platform::toCp1251(dinnerEdit->text()));
}

// The typed text's UTF-8 bytes, exactly as typed, against the installation's hash; the
// temporary copy is wiped as soon as it has been checked.
bool SettingsWindow::passwordMatches() const {
    QByteArray typed = passwordEdit->text().toUtf8();
    const bool matches = platform::verifyAccessPassword(
        common::install::AccessHashFile, std::string_view(typed.constData(), typed.size()));
    platform::wipeSecret(typed.data(), static_cast<std::size_t>(typed.size()));
    return matches;
}
