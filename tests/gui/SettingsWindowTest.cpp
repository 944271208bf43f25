// The settings window: its edit boxes, what it copies from the settings list at creation, and
// when "Сохранить" writes them back.
#include "LineList.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "Unit3.h"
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

class SettingsWindow : public testing::Test {
protected:
    TempDriveC drive;
    RecordingErrorBox box;
    LineList opt{settingsFile()};
    std::unique_ptr<TForm3> form;

    void SetUp() override {
        drive.write("access.hash", hashOf123456());
        form = std::make_unique<TForm3>(opt);
    }

    QLabel* labelOf(QLineEdit* edit) const {
        for (auto* label : form->findChildren<QLabel*>())
            if (label->buddy() == edit)
                return label;
        return nullptr;
    }
};

TEST_F(SettingsWindow, CopiesFiveSettingsLinesAtCreation) {
    EXPECT_EQ(form->LE1->text(), QString());
    EXPECT_EQ(form->LE2->text(), QStringLiteral("1:00:00"));
    EXPECT_EQ(form->LE3->text(), QStringLiteral("0:15:00"));
    EXPECT_EQ(form->LE4->text(), QStringLiteral("8:00:00"));
    EXPECT_EQ(form->LE5->text(), QStringLiteral("13:00:00"));
    EXPECT_EQ(form->LE6->text(), QStringLiteral("Ужин"));
    EXPECT_TRUE(box.messages().empty());
}

TEST_F(SettingsWindow, MissingSettingsLinesReadAsEmpty) {
    LineList shortList{crlf({"opt", "2:00:00"})};
    TForm3 shortForm(shortList);
    EXPECT_EQ(shortForm.LE2->text(), QStringLiteral("2:00:00"));
    for (auto* edit : {shortForm.LE3, shortForm.LE4, shortForm.LE5, shortForm.LE6})
        EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(SettingsWindow, LaysOutLabelledBoxesInTabOrder) {
    struct Box {
        QLineEdit* edit;
        QPoint at;
        QString label;
    };
    const Box boxes[] = {{form->LE1, {16, 24}, QStringLiteral("Пароль производителя:")},
                         {form->LE2, {16, 64}, QStringLiteral("Рабочее время:")},
                         {form->LE3, {160, 64}, QStringLiteral("Перерыв:")},
                         {form->LE4, {16, 104}, QStringLiteral("Завтрак:")},
                         {form->LE5, {160, 104}, QStringLiteral("Обед:")},
                         {form->LE6, {16, 144}, QStringLiteral("Ужин:")}};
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
    EXPECT_EQ(form->Button1->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(form->Button1->geometry(), QRect(192, 16, 75, 25));

    const QWidget* order[] = {form->LE1, form->LE2, form->LE3, form->Button1,
                              form->LE4, form->LE5, form->LE6};
    const QWidget* next = form->LE1;
    for (const QWidget* expected : order) {
        EXPECT_EQ(next, expected);
        do
            next = next->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus));
    }
}

TEST_F(SettingsWindow, PasswordIsMaskedWithStars) {
    type(form->LE1, QStringLiteral("123456"));
    EXPECT_EQ(form->LE1->text(), QStringLiteral("123456"));
    EXPECT_EQ(form->LE1->displayText(), QStringLiteral("******"));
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

class SettingsSave : public SettingsWindow, public testing::WithParamInterface<SaveCase> {};

TEST_P(SettingsSave, WritesTheFiveLinesOnlyWithThePasswordAndBothLengths) {
    const auto& c = GetParam();
    form->ShowWindow();
    type(form->LE1, c.password);
    type(form->LE2, c.work);
    type(form->LE3, c.pause);
    type(form->LE4, c.breakfast);
    type(form->LE5, c.lunch);
    type(form->LE6, c.dinner);
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(opt.text(), c.settings);
    EXPECT_TRUE(box.messages().empty());

    // Nothing refills or clears the boxes: reopened, they show what was typed.
    form->ShowWindow();
    EXPECT_EQ(form->LE1->text(), c.password);
    EXPECT_EQ(form->LE2->text(), c.work);
    EXPECT_EQ(form->LE3->text(), c.pause);
    EXPECT_EQ(form->LE4->text(), c.breakfast);
    EXPECT_EQ(form->LE5->text(), c.lunch);
    EXPECT_EQ(form->LE6->text(), c.dinner);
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

TEST_F(SettingsWindow, LinesTheListDoesNotHaveAreNotCreated) {
    LineList shortList{crlf({"opt", "1:00:00", "0:15:00", "15.12.2026", "8:00:00"})};
    TForm3 shortForm(shortList);
    type(shortForm.LE1, QStringLiteral("123456"));
    type(shortForm.LE5, QStringLiteral("12:00:00"));
    QTest::mouseClick(shortForm.Button1, Qt::LeftButton);
    EXPECT_EQ(shortList.text(), crlf({"opt", "1:00:00", "0:15:00", "15.12.2026", "8:00:00"}));
    EXPECT_EQ(shortList.lineCount(), 5);
}

TEST_F(SettingsWindow, TypedPasswordStaysForTheNextSave) {
    type(form->LE1, QStringLiteral("123456"));
    type(form->LE2, QStringLiteral("0:50:00"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    form->ShowWindow();
    type(form->LE3, QStringLiteral("0:05:00"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(opt.LineAt(1), "0:50:00");
    EXPECT_EQ(opt.LineAt(2), "0:05:00");
}

struct HashFileCase {
    const char* name;
    std::function<void(const TempDriveC&)> prepare;
};

void PrintTo(const HashFileCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsWithoutHash : public SettingsWindow,
                            public testing::WithParamInterface<HashFileCase> {};

TEST_P(SettingsWithoutHash, RefusesEverySaveSilently) {
    GetParam().prepare(drive);
    form->ShowWindow();
    type(form->LE1, QStringLiteral("123456"));
    type(form->LE2, QStringLiteral("0:45:00"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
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
TEST_F(SettingsWindow, NonAsciiPasswordMatchesItsUtf8Hash) {
    drive.write("access.hash", platform::hashAccessPassword("пароль№1"));
    type(form->LE1, QStringLiteral("пароль№1"));
    type(form->LE2, QStringLiteral("0:40:00"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(opt.LineAt(1), "0:40:00");
}

} // namespace
