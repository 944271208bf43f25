// The settings window: its edit boxes, what it copies from the settings list at creation, and
// when "Сохранить" writes them back.
#include "SettingsWindow.h"
#include "Controls.h"
#include "LineList.h"
#include "QtPrinters.h"
#include "RecordingErrorBox.h"
#include "TestSupport.h"
#include "platform/AccessPassword.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::crlf;
using testing_support::RecordingErrorBox;
using testing_support::TempDriveC;

// "Ужин" in Windows-1251.
const std::string DinnerCp1251 = "\xD3\xE6\xE8\xED";

// Settings lines 0 to 7 as the main window has loaded them.
std::string settingsFile() {
    return crlf(
        {"opt", "1:00:00", "0:15:00", "15.12.2026", "8:00:00", "13:00:00", DinnerCp1251, ""});
}

const std::string& hashOf123456() {
    static const std::string hash = platform::hashAccessPassword("123456") + "\n";
    return hash;
}

// Types text into an edit box key by key, as a keyboard with any layout delivers it (QTest's
// own keyClicks knows Latin-1 keys only).
void type(QLineEdit* edit, const QString& text) {
    edit->clear();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
}

class SettingsWindowTest : public testing::Test {
protected:
    TempDriveC drive;
    RecordingErrorBox box;
    LineList opt{settingsFile()};
    std::unique_ptr<SettingsWindow> form;

    void SetUp() override {
        drive.write("access.hash", hashOf123456());
        form = std::make_unique<SettingsWindow>(opt);
    }

    QLabel* labelOf(QLineEdit* edit) const {
        for (auto* label : form->findChildren<QLabel*>())
            if (label->buddy() == edit)
                return label;
        return nullptr;
    }
};

TEST_F(SettingsWindowTest, CopiesFiveSettingsLinesAtCreation) {
    EXPECT_EQ(controlOf<QLineEdit>(*form, "passwordEdit")->text(), QString());
    EXPECT_EQ(controlOf<QLineEdit>(*form, "workPeriodEdit")->text(), QStringLiteral("1:00:00"));
    EXPECT_EQ(controlOf<QLineEdit>(*form, "breakEdit")->text(), QStringLiteral("0:15:00"));
    EXPECT_EQ(controlOf<QLineEdit>(*form, "breakfastEdit")->text(), QStringLiteral("8:00:00"));
    EXPECT_EQ(controlOf<QLineEdit>(*form, "lunchEdit")->text(), QStringLiteral("13:00:00"));
    EXPECT_EQ(controlOf<QLineEdit>(*form, "dinnerEdit")->text(), QStringLiteral("Ужин"));
    EXPECT_TRUE(box.messages().empty());
}

TEST_F(SettingsWindowTest, MissingSettingsLinesReadAsEmpty) {
    LineList shortList{crlf({"opt", "2:00:00"})};
    SettingsWindow shortForm(shortList);
    EXPECT_EQ(controlOf<QLineEdit>(shortForm, "workPeriodEdit")->text(), QStringLiteral("2:00:00"));
    for (auto* edit : {controlOf<QLineEdit>(shortForm, "breakEdit"),
                       controlOf<QLineEdit>(shortForm, "breakfastEdit"),
                       controlOf<QLineEdit>(shortForm, "lunchEdit"),
                       controlOf<QLineEdit>(shortForm, "dinnerEdit")})
        EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(SettingsWindowTest, LaysOutLabelledBoxesInTabOrder) {
    struct Box {
        QLineEdit* edit;
        QPoint at;
        QString label;
    };
    const Box boxes[] = {
        {controlOf<QLineEdit>(*form, "passwordEdit"),
         {16, 24},
         QStringLiteral("Пароль производителя:")},
        {controlOf<QLineEdit>(*form, "workPeriodEdit"), {16, 64}, QStringLiteral("Рабочее время:")},
        {controlOf<QLineEdit>(*form, "breakEdit"), {160, 64}, QStringLiteral("Перерыв:")},
        {controlOf<QLineEdit>(*form, "breakfastEdit"), {16, 104}, QStringLiteral("Завтрак:")},
        {controlOf<QLineEdit>(*form, "lunchEdit"), {160, 104}, QStringLiteral("Обед:")},
        {controlOf<QLineEdit>(*form, "dinnerEdit"), {16, 144}, QStringLiteral("Ужин:")}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.label.toStdString());
        EXPECT_EQ(b.edit->geometry(), QRect(b.at, QSize(129, 21)));
        EXPECT_TRUE(b.edit->font().bold());
        const QLabel* label = labelOf(b.edit);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), b.label);
        EXPECT_FALSE(label->font().bold());
        EXPECT_EQ(label->x(), b.at.x());
        EXPECT_EQ(label->geometry().bottom() + 1 + 3, b.at.y());
    }
    EXPECT_EQ(controlOf<QPushButton>(*form, "saveButton")->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(controlOf<QPushButton>(*form, "saveButton")->geometry(), QRect(192, 16, 75, 25));

    const QWidget* order[] = {
        controlOf<QLineEdit>(*form, "passwordEdit"),  controlOf<QLineEdit>(*form, "workPeriodEdit"),
        controlOf<QLineEdit>(*form, "breakEdit"),     controlOf<QPushButton>(*form, "saveButton"),
        controlOf<QLineEdit>(*form, "breakfastEdit"), controlOf<QLineEdit>(*form, "lunchEdit"),
        controlOf<QLineEdit>(*form, "dinnerEdit")};
    const QWidget* next = controlOf<QLineEdit>(*form, "passwordEdit");
    for (const QWidget* expected : order) {
        EXPECT_EQ(next, expected);
        do
            next = next->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus));
    }
}

TEST_F(SettingsWindowTest, PasswordIsMaskedWithStars) {
    type(controlOf<QLineEdit>(*form, "passwordEdit"), QStringLiteral("123456"));
    EXPECT_EQ(controlOf<QLineEdit>(*form, "passwordEdit")->text(), QStringLiteral("123456"));
    EXPECT_EQ(controlOf<QLineEdit>(*form, "passwordEdit")->displayText(), QStringLiteral("******"));
}

struct SaveCase {
    const char* name;
    QString password;
    QString work, pause, breakfast, lunch, dinner;
    // The settings list after the click.
    std::string settings;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsSave : public SettingsWindowTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SettingsSave, WritesTheFiveLinesOnlyWithThePasswordAndBothLengths) {
    const auto& c = GetParam();
    form->showWindow();
    type(controlOf<QLineEdit>(*form, "passwordEdit"), c.password);
    type(controlOf<QLineEdit>(*form, "workPeriodEdit"), c.work);
    type(controlOf<QLineEdit>(*form, "breakEdit"), c.pause);
    type(controlOf<QLineEdit>(*form, "breakfastEdit"), c.breakfast);
    type(controlOf<QLineEdit>(*form, "lunchEdit"), c.lunch);
    type(controlOf<QLineEdit>(*form, "dinnerEdit"), c.dinner);
    QTest::mouseClick(controlOf<QPushButton>(*form, "saveButton"), Qt::LeftButton);

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(opt.text(), c.settings);
    EXPECT_TRUE(box.messages().empty());

    // Nothing refills or clears the boxes: reopened, they show what was typed.
    form->showWindow();
    EXPECT_EQ(controlOf<QLineEdit>(*form, "passwordEdit")->text(), c.password);
    EXPECT_EQ(controlOf<QLineEdit>(*form, "workPeriodEdit")->text(), c.work);
    EXPECT_EQ(controlOf<QLineEdit>(*form, "breakEdit")->text(), c.pause);
    EXPECT_EQ(controlOf<QLineEdit>(*form, "breakfastEdit")->text(), c.breakfast);
    EXPECT_EQ(controlOf<QLineEdit>(*form, "lunchEdit")->text(), c.lunch);
    EXPECT_EQ(controlOf<QLineEdit>(*form, "dinnerEdit")->text(), c.dinner);
}

const std::string Unchanged = settingsFile();

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsSave,
    testing::Values(
        SaveCase{"CorrectPasswordWritesFiveLines", "123456", "0:45:00", "0:10:00", "7:30:00",
                 "Полдень", "20:00:00",
                 crlf({"opt", "0:45:00", "0:10:00", "15.12.2026", "7:30:00",
                       "\xCF\xEE\xEB\xE4\xE5\xED\xFC", "20:00:00", ""})},
        SaveCase{"EmptyMealBoxesMakeEmptyLines", "123456", "2:00:00", "0:20:00", "", "", "",
                 crlf({"opt", "2:00:00", "0:20:00", "15.12.2026", "", "", "", ""})},
        SaveCase{"SpaceBeforePassword", " 123456", "0:45:00", "0:10:00", "", "", "", Unchanged},
        SaveCase{"SpaceAfterPassword", "123456 ", "0:45:00", "0:10:00", "", "", "", Unchanged},
        SaveCase{"WrongPassword", "123457", "0:45:00", "0:10:00", "", "", "", Unchanged},
        SaveCase{"NoPassword", "", "0:45:00", "0:10:00", "", "", "", Unchanged},
        SaveCase{"EmptyWorkPeriod", "123456", "", "0:10:00", "7:30:00", "", "", Unchanged},
        SaveCase{"EmptyBreakWritesNotEvenLineOne", "123456", "0:45:00", "", "7:30:00", "", "",
                 Unchanged}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsWindowTest, LinesTheListDoesNotHaveAreNotCreated) {
    LineList shortList{crlf({"opt", "1:00:00", "0:15:00", "15.12.2026", "8:00:00"})};
    SettingsWindow shortForm(shortList);
    type(controlOf<QLineEdit>(shortForm, "passwordEdit"), QStringLiteral("123456"));
    type(controlOf<QLineEdit>(shortForm, "lunchEdit"), QStringLiteral("12:00:00"));
    QTest::mouseClick(controlOf<QPushButton>(shortForm, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(shortList.text(), crlf({"opt", "1:00:00", "0:15:00", "15.12.2026", "8:00:00"}));
    EXPECT_EQ(shortList.lineCount(), 5);
}

TEST_F(SettingsWindowTest, TypedPasswordStaysForTheNextSave) {
    type(controlOf<QLineEdit>(*form, "passwordEdit"), QStringLiteral("123456"));
    type(controlOf<QLineEdit>(*form, "workPeriodEdit"), QStringLiteral("0:50:00"));
    QTest::mouseClick(controlOf<QPushButton>(*form, "saveButton"), Qt::LeftButton);
    form->showWindow();
    type(controlOf<QLineEdit>(*form, "breakEdit"), QStringLiteral("0:05:00"));
    QTest::mouseClick(controlOf<QPushButton>(*form, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(opt.lineAt(1), "0:50:00");
    EXPECT_EQ(opt.lineAt(2), "0:05:00");
}

struct HashFileCase {
    const char* name;
    std::function<void(const TempDriveC&)> prepare;
};

void PrintTo(const HashFileCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsWithoutHash : public SettingsWindowTest,
                            public testing::WithParamInterface<HashFileCase> {};

TEST_P(SettingsWithoutHash, RefusesEverySaveSilently) {
    GetParam().prepare(drive);
    form->showWindow();
    type(controlOf<QLineEdit>(*form, "passwordEdit"), QStringLiteral("123456"));
    type(controlOf<QLineEdit>(*form, "workPeriodEdit"), QStringLiteral("0:45:00"));
    QTest::mouseClick(controlOf<QPushButton>(*form, "saveButton"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(opt.text(), settingsFile());
    EXPECT_TRUE(box.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsWithoutHash,
    testing::Values(HashFileCase{"Missing",
                                 [](const TempDriveC& d) {
                                     std::filesystem::remove(d.installed("access.hash"));
                                 }},
                    HashFileCase{
                        "Garbled",
                        [](const TempDriveC& d) { d.write("access.hash", "$argon2id$x\n"); }},
                    HashFileCase{"Folder",
                                 [](const TempDriveC& d) {
                                     std::filesystem::remove(d.installed("access.hash"));
                                     std::filesystem::create_directory(d.installed("access.hash"));
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The installation hashes the UTF-8 bytes of the password; the window checks the UTF-8 bytes of
// what was typed, so a password beyond ASCII matches too.
TEST_F(SettingsWindowTest, NonAsciiPasswordMatchesItsUtf8Hash) {
    drive.write("access.hash", platform::hashAccessPassword("пароль№1"));
    type(controlOf<QLineEdit>(*form, "passwordEdit"), QStringLiteral("пароль№1"));
    type(controlOf<QLineEdit>(*form, "workPeriodEdit"), QStringLiteral("0:40:00"));
    QTest::mouseClick(controlOf<QPushButton>(*form, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(opt.lineAt(1), "0:40:00");
}

} // namespace
