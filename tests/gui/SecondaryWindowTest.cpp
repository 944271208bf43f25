// SPDX-License-Identifier: GPL-3.0-or-later
// What the secondary windows share: frame, size, background, where they are shown, that showing
// a visible one or closing one changes nothing else, and how the keyboard and a screen reader
// reach their controls.
#include "gui/QtPrinters.h"
#include "support/RecordingErrorBox.h"
#include "support/TestSupport.h"
#include "timer/core/LineList.h"
#include "timer/ui/HistoryWindow.h"
#include "timer/ui/InformationWindow.h"
#include "timer/ui/PasswordWindow.h"
#include "timer/ui/SettingsWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace timer;

namespace {

using testing_support::RecordingErrorBox;
using testing_support::TempDriveC;

struct WindowCase {
    // Also the last part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Makes the window on a list of a few lines.
    std::function<std::unique_ptr<SecondaryWindow>(const LineList& lines)> make;
    // The title as drawn. Some captions have their letters spaced out, so the name a screen reader
    // speaks is given separately.
    QString caption;
    // The size without the frame. The windows cannot be resized, so it is also their minimum and
    // maximum.
    QSize client;
    // The outer top-left corner when first shown; none for centred on the screen.
    std::optional<QPoint> first;
    // What a screen reader calls the window, and its controls in the order Tab reaches them,
    // each by its object name and what a screen reader calls it.
    QString accessibleName;
    // Never empty: the Tab test starts from the first entry.
    std::vector<std::pair<const char*, QString>> controls;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

// Counts the events by which a window would be shown again, moved or raised.
class EventCounter : public QObject {
public:
    // Counts from the moment the filter is installed; what was delivered before is not in it.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::ZOrderChange)
            ++count;
        // False passes the event on, so the window behaves as it would without the counter.
        return false;
    }
};

class SecondaryWindows : public testing::TestWithParam<WindowCase> {
protected:
    TempDriveC drive;
    RecordingErrorBox box;
    LineList lines{"opt\r\n1:00:00\r\n0:15:00"};
    // Declared last and so destroyed first, while the lines it was made from, the error box and
    // the drive still exist.
    std::unique_ptr<SecondaryWindow> window;

    // Each test makes its own window, so none starts with a place or a visibility left by another.
    void SetUp() override { window = GetParam().make(lines); }

    // Call it after the window has been shown, as the size of the frame is not known before. On a
    // free area of 1024 x 768 at (0, 0), an outer size of 306 x 177 is centred at (359, 295).
    QPoint firstPlace() const {
        if (GetParam().first)
            return *GetParam().first;
        // The available area leaves out what the desktop keeps for itself, such as a task bar, so
        // its corner need not be (0, 0).
        const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize outer = window->frameGeometry().size();
        return desktop.topLeft() + QPoint((desktop.width() - outer.width()) / 2,
                                          (desktop.height() - outer.height()) / 2);
    }
};

TEST_P(SecondaryWindows, AreFixedToolWindowsOnTheTooltipBackground) {
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), GetParam().caption);
    const auto flags = window->windowFlags();
    // Compared under the mask, because the window types share bits: Qt::Tool contains the bit of
    // Qt::Window, and a plain & would be true for other types as well.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), GetParam().client);
    EXPECT_EQ(window->maximumSize(), GetParam().client);
    EXPECT_EQ(window->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::ToolTipBase));
    // pixelSize() is -1 for a font set in points, so this also checks that the size is given in
    // pixels.
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_FALSE(window->font().bold());
}

TEST_P(SecondaryWindows, FirstShowPutsTheOuterCornerAtItsPlace) {
    window->showWindow();
    EXPECT_TRUE(window->isVisible());
    // The place is that of the frame, the size that of the area inside it.
    EXPECT_EQ(window->frameGeometry().topLeft(), firstPlace());
    EXPECT_EQ(window->size(), GetParam().client);
}

TEST_P(SecondaryWindows, CloseBoxOnlyHidesAndReopensWhereTheUserLeftIt) {
    window->showWindow();
    // For a top-level window move() places the frame's corner, which is why the same numbers are
    // expected from frameGeometry() later.
    window->move(300, 200); // the user drags it
    // The window must only be hidden: the fixture still owns it and shows it again below.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    window->showWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(300, 200));
    EXPECT_TRUE(box.messages().empty());
}

TEST_P(SecondaryWindows, ShowingAVisibleWindowNeitherMovesNorRaisesIt) {
    window->showWindow();
    window->move(250, 150);
    // Delivers what the first showing and the move left in the queue; otherwise the counter would
    // take it for an effect of the second showing.
    QApplication::processEvents();
    EventCounter counter;
    window->installEventFilter(&counter);
    window->showWindow();
    // Lets events posted by the second showing arrive before they are counted.
    QApplication::processEvents();
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(250, 150));
    // The window outlives the counter, which is local to this test.
    window->removeEventFilter(&counter);
}

// Shown, in front and with the keyboard's focus, as a click on it leaves it.
void showActive(SecondaryWindow& window) {
    window.showWindow();
    window.activateWindow();
    // A failed wait ends only this helper. The test that called it goes on, so it still has to
    // allow for there being no focused widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST_P(SecondaryWindows, TabReachesEveryControlInReadingOrderEachNamed) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window.get());
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), GetParam().accessibleName);
    showActive(*window);
    const auto& controls = GetParam().controls;
    auto* first = window->findChild<QWidget*>(QString::fromLatin1(controls.front().first));
    ASSERT_NE(first, nullptr);
    // Starts from a known control, whichever one the window focuses by itself.
    first->setFocus(Qt::TabFocusReason);
    // Round the window and back to the first.
    for (std::size_t i = 0; i <= controls.size(); ++i) {
        const auto& [name, spoken] = controls[i % controls.size()];
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << i;
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(name)) << i;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name), spoken)
            << name;
        // Sent after the checks, so the next pass begins on the next control.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
}

TEST_P(SecondaryWindows, EscapeClosesAsTheCloseBoxDoes) {
    showActive(*window);
    // Away from the first place, so that the place found after reopening can only be the one the
    // window was left at.
    window->move(300, 200);
    // The key goes to the focused control and has to work from there, even from a text field. The
    // window itself gets it when nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                    Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    window->showWindow();
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(300, 200));
    EXPECT_TRUE(box.messages().empty());
}

// Return presses a focused button as Space does; Qt leaves it to dialogs' default buttons.
TEST_P(SecondaryWindows, ReturnAndSpacePressTheFocusedButton) {
    // The buttons are children of the window, which is hidden and not destroyed between the
    // rounds, so these pointers serve for all the keys.
    const auto buttons = window->findChildren<QAbstractButton*>();
    if (buttons.isEmpty())
        GTEST_SKIP() << "no button";
    // Return is the main key and Enter the one of the keypad; Qt reports them as different keys.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Shown again for each key, as the press before may have closed the window.
        showActive(*window);
        QAbstractButton* button = buttons.front();
        button->setFocus(Qt::TabFocusReason);
        // A new spy each round, so exactly one click is expected for each key.
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        QTest::keyClick(button, key);
        EXPECT_EQ(clicks.count(), 1) << key;
    }
}

// Two cases have a fixed first place and two are centred. The order of the controls is that of
// reading, not of kind: in the settings the save button comes before the three meals. Settings and
// password window both have a passwordEdit, told apart only by the spoken name.
INSTANTIATE_TEST_SUITE_P(
    Windows, SecondaryWindows,
    testing::Values(
        WindowCase{"Settings",
                   [](const LineList& lines) { return std::make_unique<SettingsWindow>(lines); },
                   QStringLiteral("Н а с т р о й к и :"),
                   QSize(306, 177),
                   QPoint(22, 28),
                   QStringLiteral("Настройки"),
                   {{"passwordEdit", QStringLiteral("Пароль производителя:")},
                    {"workPeriodEdit", QStringLiteral("Рабочее время:")},
                    {"breakEdit", QStringLiteral("Перерыв:")},
                    {"saveButton", QStringLiteral("Сохранить")},
                    {"breakfastEdit", QStringLiteral("Завтрак:")},
                    {"lunchEdit", QStringLiteral("Обед:")},
                    {"dinnerEdit", QStringLiteral("Ужин:")}}},
        WindowCase{"History",
                   [](const LineList& lines) { return std::make_unique<HistoryWindow>(lines); },
                   QStringLiteral("И с т о р и я :"),
                   QSize(192, 388),
                   QPoint(-1, 0),
                   QStringLiteral("История за всё время"),
                   {{"allTimeHistoryView", QStringLiteral("История за всё время")},
                    {"clearButton", QStringLiteral("C")}}},
        WindowCase{"Information",
                   [](const LineList& lines) { return std::make_unique<InformationWindow>(lines); },
                   QStringLiteral("ZUL Information Window"),
                   QSize(441, 352),
                   std::nullopt,
                   QStringLiteral("Информация"),
                   {{"readMeView", QStringLiteral("VAROZ - Информация")}}},
        WindowCase{"Password",
                   [](const LineList&) { return std::make_unique<PasswordWindow>(); },
                   QStringLiteral("П а р о л ь :"),
                   QSize(306, 177),
                   std::nullopt,
                   QStringLiteral("Пароль"),
                   {{"passwordEdit", QStringLiteral("Новый пароль производителя:")},
                    {"repeatEdit", QStringLiteral("Ещё раз:")},
                    {"saveButton", QStringLiteral("Сохранить")},
                    {"laterButton", QStringLiteral("Позже")}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
