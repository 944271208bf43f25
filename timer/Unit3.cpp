/*
 * Shows five settings lines as text fields and puts the edited texts back once a password is
 * accepted. The constructor lays out the fields, then FormCreate fills them from the list.
 * Button1Click checks the password, then the work and break fields, and only then replaces lines,
 * so a refusal leaves all five as they were. The change is made in the list; no file is written
 * here.
 */
#include "Unit3.h"

#include "common/InstallPaths.h"

#include "Fonts.h"
#include "platform/AccessPassword.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The settings lines behind LE2 to LE6.
constexpr int WorkLine = 1;
constexpr int BreakLine = 2;
constexpr int BreakfastLine = 4;
constexpr int LunchLine = 5;
constexpr int DinnerLine = 6;

constexpr int EditWidth = 129;
constexpr int EditHeight = 21;
constexpr int LabelGap = 3;

} // namespace

TForm3::TForm3(LineList& opt, QWidget* parent)
    : SecondaryWindow(QStringLiteral("Н а с т р о й к и :"), QSize(306, 177), QPoint(22, 28),
                      parent),
      opt_(opt) {
    LE1 = labelledEdit("Пароль производителя:", 16, 24);
    LE2 = labelledEdit("Рабочее время:", 16, 64);
    LE3 = labelledEdit("Перерыв:", 160, 64);
    LE4 = labelledEdit("Завтрак:", 16, 104);
    LE5 = labelledEdit("Обед:", 160, 104);
    LE6 = labelledEdit("Ужин:", 16, 144);
    // Built-in texts, replaced by FormCreate.
    LE2->setText(QStringLiteral("1:00:00"));
    LE3->setText(QStringLiteral("0:15:00"));

    LE1->setEchoMode(QLineEdit::Password);
    // The mask character is the style's; fix it to '*' whatever the style.
    LE1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    Button1 = new QPushButton(QStringLiteral("Сохранить"), this);
    Button1->setGeometry(192, 16, 75, 25);
    connect(Button1, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { Button1Click(); }); });

    setTabOrder(LE1, LE2);
    setTabOrder(LE2, LE3);
    // The keyboard reaches the button after the work and break fields, before the meals.
    setTabOrder(LE3, Button1);
    setTabOrder(Button1, LE4);
    setTabOrder(LE4, LE5);
    setTabOrder(LE5, LE6);

    // Runs last because it writes to all the time fields, which must exist by then.
    platform::guarded([this] { FormCreate(); });
}

QLineEdit* TForm3::labelledEdit(const char* label, int left, int top) {
    auto* edit = new QLineEdit(this);
    edit->setGeometry(left, top, EditWidth, EditHeight);
    edit->setFont(msSansSerif(11, true));
    auto* caption = new QLabel(QString::fromUtf8(label), this);
    caption->adjustSize();
    // The caption's height is known only after adjustSize; with top 24 and a height of 13 it lands
    // at 24 - 3 - 13 = 8.
    caption->move(left, top - LabelGap - caption->height());
    caption->setBuddy(edit);
    return edit;
}

void TForm3::FormCreate() {
    LE2->setText(platform::fromCp1251(opt_.LineAt(WorkLine)));
    LE3->setText(platform::fromCp1251(opt_.LineAt(BreakLine)));
    LE4->setText(platform::fromCp1251(opt_.LineAt(BreakfastLine)));
    LE5->setText(platform::fromCp1251(opt_.LineAt(LunchLine)));
    LE6->setText(platform::fromCp1251(opt_.LineAt(DinnerLine)));
}

void TForm3::Button1Click() {
    // Hidden before the checks, so the window goes away whether the change is accepted or refused.
    hide();
    if (!passwordMatches())
        return;
    if (LE2->text().isEmpty())
        return;
    if (LE3->text().isEmpty())
        return;
    opt_.ReplaceLine(WorkLine, platform::toCp1251(LE2->text()));
    opt_.ReplaceLine(BreakLine, platform::toCp1251(LE3->text()));
    opt_.ReplaceLine(BreakfastLine, platform::toCp1251(LE4->text()));
    opt_.ReplaceLine(LunchLine, platform::toCp1251(LE5->text()));
    opt_.ReplaceLine(DinnerLine, platform::toCp1251(LE6->text()));
}

// The typed text's UTF-8 bytes, exactly as typed, against the installation's hash; the
// temporary copy is wiped as soon as it has been checked.
bool TForm3::passwordMatches() const {
    QByteArray typed = LE1->text().toUtf8();
    // The view points into typed, so the bytes must stay intact until the check has returned; its
    // result is held while they are wiped.
    const bool matches = platform::verifyAccessPassword(
        common::install::AccessHashFile, std::string_view(typed.constData(), typed.size()));
    platform::wipeSecret(typed.data(), static_cast<std::size_t>(typed.size()));
    return matches;
}
