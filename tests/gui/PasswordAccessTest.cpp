// SPDX-License-Identifier: GPL-3.0-or-later
// The password boxes (the settings' access password, the first start's two boxes) as assistive
// technology meets them, through Qt's accessibility interfaces offscreen: a password box with
// something in it, its text nothing but the mask in every way a screen reader reads it, and its
// changes told to the bus with the mask in place of what was typed, as Qt's line edit sends them.
// A refused save keeps the typed password in its box, masked. Orca itself is heard end to end
// (tests/e2e/screen_reader_orca.sh).
#include "gui/QtPrinters.h"
#include "gui/TimerFixture.h"
#include "platform/AccessPassword.h"
#include "support/Controls.h"
#include "timer/ui/PasswordWindow.h"
#include "timer/ui/SettingsWindow.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace timer;

namespace {

using testing_support::crlf;

const QString Typed = QStringLiteral("482917");
const QString Mask = QStringLiteral("******");

struct BoxCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(const LineList& settings)> window;
    const char* box;
    const char* caption;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

// What reached the handler after the masking one.
struct Told {
    QAccessible::Event type = QAccessible::InvalidEvent;
    int position = -1;
    QString removed;
    QString inserted;
    QString value;
};

std::vector<Told>& told() {
    static std::vector<Told> events;
    return events;
}

void record(QAccessibleEvent* event) {
    Told heard;
    heard.type = event->type();
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        heard.position = e->changePosition();
        heard.inserted = e->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        heard.position = e->changePosition();
        heard.removed = e->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        heard.position = e->changePosition();
        heard.removed = e->textRemoved();
        heard.inserted = e->textInserted();
        break;
    }
    case QAccessible::ValueChanged:
        heard.value = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
        break;
    case QAccessible::TextCaretMoved:
        heard.position = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
        break;
    default:
        break;
    }
    told().push_back(heard);
}

class PasswordBox : public testing::TestWithParam<BoxCase> {
protected:
    void SetUp() override {
        // The recorder is there before the boxes are made, as the platform's bridge is.
        QAccessible::installUpdateHandler(&record);
        told().clear();
        window = GetParam().window(settings);
        window->show();
        box = controlOf<QLineEdit>(*window, GetParam().box);
        ASSERT_NE(box, nullptr);
        // The handler the boxes put in front of the recorder.
        masking = QAccessible::installUpdateHandler(nullptr);
        QAccessible::installUpdateHandler(masking);
    }
    void TearDown() override { QAccessible::installUpdateHandler(nullptr); }

    LineList settings{crlf({"opt", "1:00:00", "0:15:00", "15.12.2026", "", "", "", ""})};
    std::unique_ptr<QWidget> window;
    QLineEdit* box = nullptr;
    QAccessible::UpdateHandler masking = nullptr;
};

TEST_P(PasswordBox, IsReadAsAPasswordWithSomethingInItNeverItsCharacters) {
    box->setFocus();
    type(box, Typed);
    ASSERT_EQ(box->text(), Typed);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_TRUE(accessible->state().passwordEdit);
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(GetParam().caption));
    EXPECT_EQ(accessible->text(QAccessible::Value), Mask);

    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 6);
    EXPECT_EQ(text->text(0, 6), Mask);
    EXPECT_EQ(text->cursorPosition(), 6);
    QStringList read;
    for (int offset = 0; offset < 6; ++offset)
        for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                    QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            int start = -1;
            int end = -1;
            read << text->textAtOffset(offset, boundary, &start, &end)
                 << text->textBeforeOffset(offset, boundary, &start, &end)
                 << text->textAfterOffset(offset, boundary, &start, &end);
        }
    for (const QString& piece : read)
        for (const QChar ch : piece)
            EXPECT_EQ(ch, QLatin1Char('*')) << piece.toStdString();
    EXPECT_TRUE(read.join(QString()).contains(Mask));
}

TEST_P(PasswordBox, ChangesReachTheBusWithTheMaskInPlaceOfWhatWasTyped) {
    ASSERT_NE(masking, nullptr);
    ASSERT_NE(masking, &record);
    // As Qt's line edit tells a key typed, the text set at once, a key rubbed out, the value, and
    // the caret.
    QAccessibleTextInsertEvent typed(box, 0, QStringLiteral("4"));
    masking(&typed);
    QAccessibleTextUpdateEvent set(box, 0, QStringLiteral("4"), Typed);
    masking(&set);
    QAccessibleTextRemoveEvent rubbed(box, 5, QStringLiteral("7"));
    masking(&rubbed);
    QAccessibleValueChangeEvent value(box, Typed);
    masking(&value);
    QAccessibleTextCursorEvent caret(box, 5);
    masking(&caret);

    ASSERT_EQ(told().size(), 5u);
    EXPECT_EQ(told()[0].type, QAccessible::TextInserted);
    EXPECT_EQ(told()[0].position, 0);
    EXPECT_EQ(told()[0].inserted, QStringLiteral("*"));
    EXPECT_EQ(told()[1].type, QAccessible::TextUpdated);
    EXPECT_EQ(told()[1].removed, QStringLiteral("*"));
    EXPECT_EQ(told()[1].inserted, Mask);
    EXPECT_EQ(told()[2].type, QAccessible::TextRemoved);
    EXPECT_EQ(told()[2].position, 5);
    EXPECT_EQ(told()[2].removed, QStringLiteral("*"));
    EXPECT_EQ(told()[3].type, QAccessible::ValueChanged);
    EXPECT_EQ(told()[3].value, Mask);
    EXPECT_EQ(told()[4].type, QAccessible::TextCaretMoved);
    EXPECT_EQ(told()[4].position, 5);

    // A box that shows what is typed tells it as it is.
    told().clear();
    QLineEdit shown(window.get());
    QAccessibleTextInsertEvent plain(&shown, 0, QStringLiteral("1:00:00"));
    masking(&plain);
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(told()[0].inserted, QStringLiteral("1:00:00"));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, PasswordBox,
    testing::Values(BoxCase{"SettingsAccessPassword",
                            [](const LineList& settings) {
                                return std::make_unique<SettingsWindow>(settings);
                            },
                            "passwordEdit", "Пароль производителя:"},
                    BoxCase{"FirstStartPassword",
                            [](const LineList&) { return std::make_unique<PasswordWindow>(); },
                            "passwordEdit", "Новый пароль производителя:"},
                    BoxCase{"FirstStartRepeat",
                            [](const LineList&) { return std::make_unique<PasswordWindow>(); },
                            "repeatEdit", "Ещё раз:"}),
    [](const auto& info) { return std::string(info.param.name); });

class RefusedPassword : public TimerFixture {};

// A wrong password is refused without a word; what was typed stays in its box for the next save,
// masked on the screen and to assistive technology.
TEST_F(RefusedPassword, StaysInItsBoxMaskedAndUnspoken) {
    installDataFiles();
    drive.write("access.hash", platform::hashAccessPassword("123456") + "\n");
    start();
    SettingsWindow& window = app->settingsWindow();
    window.showWindow();
    auto* password = controlOf<QLineEdit>(window, "passwordEdit");
    type(password, Typed);
    type(controlOf<QLineEdit>(window, "workPeriodEdit"), QStringLiteral("0:45:00"));
    const std::string before = day().settings().text();
    controlOf<QPushButton>(window, "saveButton")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_EQ(day().settings().text(), before);

    window.showWindow();
    EXPECT_EQ(password->text(), Typed);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->displayText(), Mask);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(password);
    EXPECT_EQ(accessible->text(QAccessible::Value), Mask);
    EXPECT_EQ(accessible->textInterface()->text(0, 6), Mask);
}

} // namespace
