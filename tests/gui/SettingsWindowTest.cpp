// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: its edit boxes, what it copies from the settings list at creation, and
// when "Сохранить" writes them back, in a timer started as the program starts it.
#include "timer/ui/SettingsWindow.h"
#include "gui/QtPrinters.h"
#include "gui/TimerFixture.h"
#include "platform/AccessPassword.h"
#include "support/Controls.h"
#include "timer/core/LineList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace timer;

namespace {

using testing_support::crlf;
using testing_support::TempDriveC;

// "Ужин" in Windows-1251.
const std::string DinnerCp1251 = "\xD3\xE6\xE8\xED";

// Settings lines 0 to 7 as the timer loads them.
std::string settingsFile() {
    return crlf(
        {"opt", "1:00:00", "0:15:00", "15.12.2026", "8:00:00", "13:00:00", DinnerCp1251, ""});
}

// The static local is filled on the first call and then shared, so the password is hashed once for
// the whole program run and not for each test.
const std::string& hashOf123456() {
    static const std::string hash = platform::hashAccessPassword("123456") + "\n";
    return hash;
}

// window stays null until a test calls open(); a test that needs no running timer can build a
// SettingsWindow of its own instead.
class SettingsWindowTest : public TimerFixture {
protected:
    // Starts the timer on these settings, with "123456" as the access password.
    void open(const std::string& settings = settingsFile()) {
        // Both files have to be on the drive before start(), because the boxes are filled once, at
        // creation, from the settings loaded then. The window belongs to the application; the
        // fixture only keeps its address.
        installDataFiles();
        drive.write("mofft.opt", settings);
        drive.write("access.hash", hashOf123456());
        start();
        window = &app->settingsWindow();
    }
    // The checks look at the list in memory, not at mofft.opt on the drive.
    const LineList& opt() { return day().settings(); }

    SettingsWindow* window = nullptr;

    // Goes by the buddy link and not by position or text, so a label that is not tied to its box
    // counts as missing. Returns null then, which callers must check before using the result.
    QLabel* labelOf(QLineEdit* edit) const {
        for (auto* label : window->findChildren<QLabel*>())
            if (label->buddy() == edit)
                return label;
        return nullptr;
    }
};

TEST_F(SettingsWindowTest, CopiesFiveSettingsLinesAtCreation) {
    open();
    // The password box is the one that takes nothing from the list and starts empty.
    EXPECT_EQ(controlOf<QLineEdit>(*window, "passwordEdit")->text(), QString());
    EXPECT_EQ(controlOf<QLineEdit>(*window, "workPeriodEdit")->text(), QStringLiteral("1:00:00"));
    EXPECT_EQ(controlOf<QLineEdit>(*window, "breakEdit")->text(), QStringLiteral("0:15:00"));
    EXPECT_EQ(controlOf<QLineEdit>(*window, "breakfastEdit")->text(), QStringLiteral("8:00:00"));
    EXPECT_EQ(controlOf<QLineEdit>(*window, "lunchEdit")->text(), QStringLiteral("13:00:00"));
    EXPECT_EQ(controlOf<QLineEdit>(*window, "dinnerEdit")->text(), QStringLiteral("Ужин"));
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(SettingsWindowTest, MissingSettingsLinesReadAsEmpty) {
    LineList shortList{crlf({"opt", "2:00:00"})};
    SettingsWindow shortWindow(shortList);
    EXPECT_EQ(controlOf<QLineEdit>(shortWindow, "workPeriodEdit")->text(),
              QStringLiteral("2:00:00"));
    for (auto* edit : {controlOf<QLineEdit>(shortWindow, "breakEdit"),
                       controlOf<QLineEdit>(shortWindow, "breakfastEdit"),
                       controlOf<QLineEdit>(shortWindow, "lunchEdit"),
                       controlOf<QLineEdit>(shortWindow, "dinnerEdit")})
        EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(SettingsWindowTest, LaysOutLabelledBoxesInTabOrder) {
    open();
    // The expected place of one box: at is its top left corner, from which the label's position is
    // checked too.
    struct Box {
        QLineEdit* edit;
        QPoint at;
        QString label;
    };
    const Box boxes[] = {
        {controlOf<QLineEdit>(*window, "passwordEdit"),
         {16, 24},
         QStringLiteral("Пароль производителя:")},
        {controlOf<QLineEdit>(*window, "workPeriodEdit"),
         {16, 64},
         QStringLiteral("Рабочее время:")},
        {controlOf<QLineEdit>(*window, "breakEdit"), {160, 64}, QStringLiteral("Перерыв:")},
        {controlOf<QLineEdit>(*window, "breakfastEdit"), {16, 104}, QStringLiteral("Завтрак:")},
        {controlOf<QLineEdit>(*window, "lunchEdit"), {160, 104}, QStringLiteral("Обед:")},
        {controlOf<QLineEdit>(*window, "dinnerEdit"), {16, 144}, QStringLiteral("Ужин:")}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.label.toStdString());
        EXPECT_EQ(b.edit->geometry(), QRect(b.at, QSize(129, 21)));
        EXPECT_TRUE(b.edit->font().bold());
        const QLabel* label = labelOf(b.edit);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), b.label);
        EXPECT_FALSE(label->font().bold());
        EXPECT_EQ(label->x(), b.at.x());
        // QRect::bottom() is the last row inside the rectangle, hence the 1; the 3 is the gap. For
        // a box at y 24 the label must end on row 20, leaving rows 21 to 23 free.
        EXPECT_EQ(label->geometry().bottom() + 1 + 3, b.at.y());
    }
    EXPECT_EQ(controlOf<QPushButton>(*window, "saveButton")->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(controlOf<QPushButton>(*window, "saveButton")->geometry(), QRect(192, 16, 75, 25));

    // The button sits in the middle of the order, between the break and breakfast, not at the end.
    const QWidget* order[] = {controlOf<QLineEdit>(*window, "passwordEdit"),
                              controlOf<QLineEdit>(*window, "workPeriodEdit"),
                              controlOf<QLineEdit>(*window, "breakEdit"),
                              controlOf<QPushButton>(*window, "saveButton"),
                              controlOf<QLineEdit>(*window, "breakfastEdit"),
                              controlOf<QLineEdit>(*window, "lunchEdit"),
                              controlOf<QLineEdit>(*window, "dinnerEdit")};
    const QWidget* next = controlOf<QLineEdit>(*window, "passwordEdit");
    for (const QWidget* expected : order) {
        EXPECT_EQ(next, expected);
        // The focus chain also holds widgets that Tab does not stop at, such as labels, so these
        // are stepped over. The chain is a ring, so the search after the last box comes round to
        // the first again.
        do
            next = next->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus));
    }
}

TEST_F(SettingsWindowTest, PasswordIsMaskedWithStars) {
    open();
    type(controlOf<QLineEdit>(*window, "passwordEdit"), QStringLiteral("123456"));
    EXPECT_EQ(controlOf<QLineEdit>(*window, "passwordEdit")->text(), QStringLiteral("123456"));
    // text() gives what was typed and displayText() what is drawn. Qt's default mask character
    // depends on the style, so this also checks that stars are used whatever the style.
    EXPECT_EQ(controlOf<QLineEdit>(*window, "passwordEdit")->displayText(),
              QStringLiteral("******"));
}

// One click on the button: what is typed into each box, and the whole list expected afterwards. An
// empty string means that the box is emptied, not that it keeps its old text.
struct SaveCase {
    const char* name;
    QString password;
    QString work, pause, breakfast, lunch, dinner;
    // The settings list after the click.
    std::string settings;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as SaveCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already is a GoogleTest test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SettingsSave : public SettingsWindowTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(SettingsSave, WritesTheFiveLinesOnlyWithThePasswordAndBothLengths) {
    open();
    const auto& c = GetParam();
    window->showWindow();
    type(controlOf<QLineEdit>(*window, "passwordEdit"), c.password);
    type(controlOf<QLineEdit>(*window, "workPeriodEdit"), c.work);
    type(controlOf<QLineEdit>(*window, "breakEdit"), c.pause);
    type(controlOf<QLineEdit>(*window, "breakfastEdit"), c.breakfast);
    type(controlOf<QLineEdit>(*window, "lunchEdit"), c.lunch);
    type(controlOf<QLineEdit>(*window, "dinnerEdit"), c.dinner);
    QTest::mouseClick(controlOf<QPushButton>(*window, "saveButton"), Qt::LeftButton);

    // The click closes the window whether it saved or refused, so only the list tells the two
    // apart. Comparing its whole text also catches a change to a line that no box stands for.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(opt().text(), c.settings);
    EXPECT_TRUE(errors.messages().empty());

    // Nothing refills or clears the boxes: reopened, they show what was typed.
    window->showWindow();
    EXPECT_EQ(controlOf<QLineEdit>(*window, "passwordEdit")->text(), c.password);
    EXPECT_EQ(controlOf<QLineEdit>(*window, "workPeriodEdit")->text(), c.work);
    EXPECT_EQ(controlOf<QLineEdit>(*window, "breakEdit")->text(), c.pause);
    EXPECT_EQ(controlOf<QLineEdit>(*window, "breakfastEdit")->text(), c.breakfast);
    EXPECT_EQ(controlOf<QLineEdit>(*window, "lunchEdit")->text(), c.lunch);
    EXPECT_EQ(controlOf<QLineEdit>(*window, "dinnerEdit")->text(), c.dinner);
}

// Built from DinnerCp1251, so it has to be defined below it: globals of one file are initialised
// from top to bottom.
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
    open(crlf({"opt", "1:00:00", "0:15:00", "15.12.2026", "8:00:00"}));
    type(controlOf<QLineEdit>(*window, "passwordEdit"), QStringLiteral("123456"));
    type(controlOf<QLineEdit>(*window, "lunchEdit"), QStringLiteral("12:00:00"));
    QTest::mouseClick(controlOf<QPushButton>(*window, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(opt().text(), crlf({"opt", "1:00:00", "0:15:00", "15.12.2026", "8:00:00"}));
    EXPECT_EQ(opt().lineCount(), 5);
}

TEST_F(SettingsWindowTest, TypedPasswordStaysForTheNextSave) {
    open();
    type(controlOf<QLineEdit>(*window, "passwordEdit"), QStringLiteral("123456"));
    type(controlOf<QLineEdit>(*window, "workPeriodEdit"), QStringLiteral("0:50:00"));
    QTest::mouseClick(controlOf<QPushButton>(*window, "saveButton"), Qt::LeftButton);
    window->showWindow();
    type(controlOf<QLineEdit>(*window, "breakEdit"), QStringLiteral("0:05:00"));
    QTest::mouseClick(controlOf<QPushButton>(*window, "saveButton"), Qt::LeftButton);
    EXPECT_EQ(opt().lineAt(1), "0:50:00");
    EXPECT_EQ(opt().lineAt(2), "0:05:00");
}

// prepare damages access.hash on the drive of a timer that is already running.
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
    open();
    // Must come after open(), which writes a good hash. That the save is then refused shows that
    // the file is read after the start, not remembered from it.
    GetParam().prepare(drive);
    window->showWindow();
    type(controlOf<QLineEdit>(*window, "passwordEdit"), QStringLiteral("123456"));
    type(controlOf<QLineEdit>(*window, "workPeriodEdit"), QStringLiteral("0:45:00"));
    QTest::mouseClick(controlOf<QPushButton>(*window, "saveButton"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(opt().text(), settingsFile());
    EXPECT_TRUE(errors.messages().empty());
}

// Three ways to have no usable hash: no file, a text that is not a complete hash, and a folder
// under the file's name. In each the right password must be refused without an error message.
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
                                     // The file has to go first, since a folder cannot be created
                                     // under a name that is taken.
                                     std::filesystem::remove(d.installed("access.hash"));
                                     std::filesystem::create_directory(d.installed("access.hash"));
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The installation hashes the UTF-8 bytes of the password; the timer checks the UTF-8 bytes of
// what was typed, so a password beyond ASCII matches too.
TEST_F(SettingsWindowTest, NonAsciiPasswordMatchesItsUtf8Hash) {
    open();
    // Replaces the hash that open() wrote. This one has no line end while that one has, so the two
    // forms must both be accepted.
    drive.write("access.hash", platform::hashAccessPassword("пароль№1"));
    type(controlOf<QLineEdit>(*window, "passwordEdit"), QStringLiteral("пароль№1"));
    type(controlOf<QLineEdit>(*window, "workPeriodEdit"), QStringLiteral("0:40:00"));
    QTest::mouseClick(controlOf<QPushButton>(*window, "saveButton"), Qt::LeftButton);
    // The list started with 1:00:00 here, so the new value proves that the password matched.
    EXPECT_EQ(opt().lineAt(1), "0:40:00");
}

} // namespace
