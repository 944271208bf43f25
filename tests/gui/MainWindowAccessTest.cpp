// The main window as a screen reader's user and a keyboard-only user meet it, through Qt's
// accessibility interfaces offscreen: every part named, the names that follow the day ("Общая
// работа: 0:00:07", the lamp), "История:" as a button with its press action and its keys and a
// focus frame only from the keyboard, and Return on a focused button. The bus itself is heard
// end to end (tests/e2e/screen_reader.sh).
#include "TimerFixture.h"

#include "ClickLabel.h"
#include "QtPrinters.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <vector>

using namespace timer;

namespace {

class MainWindowAccess : public TimerFixture {
protected:
    QAccessibleInterface* accessibleOf(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }

    // The parts of the window's accessible tree that are shown, depth first.
    std::vector<QAccessibleInterface*> shownParts(QAccessibleInterface* whole) {
        std::vector<QAccessibleInterface*> parts;
        for (int i = 0; i < whole->childCount(); ++i) {
            QAccessibleInterface* part = whole->child(i);
            if (!part || part->state().invisible)
                continue;
            parts.push_back(part);
            for (QAccessibleInterface* inner : shownParts(part))
                parts.push_back(inner);
        }
        return parts;
    }

    QStringList shownNames() {
        QStringList names;
        for (QAccessibleInterface* part : shownParts(accessibleOf(&mainWindow())))
            names << part->text(QAccessible::Name);
        return names;
    }

    void activate() {
        mainWindow().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    }
};

TEST_F(MainWindowAccess, EveryPartIsNamedAndTheWindowByTheProgramNotItsClock) {
    installDataFiles("15.12.2026");
    start();
    tickAt(9, 15, 1);
    QAccessibleInterface* window = accessibleOf(&mainWindow());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("VAROZ"));
    EXPECT_FALSE(window->text(QAccessible::Description).isEmpty());
    // The caption goes on ticking as shown.
    EXPECT_TRUE(mainWindow().windowTitle().endsWith(QStringLiteral("* 9:15:01 * ")));

    for (QAccessibleInterface* part : shownParts(window))
        EXPECT_FALSE(part->text(QAccessible::Name).isEmpty())
            << "a part without a name, role " << part->role();
    EXPECT_EQ(
        shownNames(),
        (QStringList{QStringLiteral("Start"), QStringLiteral("Общая работа: 0"),
                     QStringLiteral("Строка состояния"), QStringLiteral("Timer:"),
                     QStringLiteral("9:15:01"), QStringLiteral("Date:"),
                     QStringLiteral("15.12.2026"), QStringLiteral("Песочные часы и будильник"),
                     QStringLiteral("История за день"), QStringLiteral("История:"),
                     QStringLiteral("Очистить историю за день"), QStringLiteral("Сеанса нет"),
                     QStringLiteral("Общая работа:"), QStringLiteral("Настройки"),
                     QStringLiteral("Информация"), QStringLiteral("Удалить программу")}));
    // Roles a screen reader announces.
    EXPECT_EQ(accessibleOf(control("historyLink"))->role(), QAccessible::Button);
    EXPECT_EQ(accessibleOf(control("runningLamp"))->role(), QAccessible::StaticText);
    EXPECT_EQ(accessibleOf(control("statusPanels"))->role(), QAccessible::StatusBar);
    EXPECT_EQ(accessibleOf(control("picture"))->role(), QAccessible::Graphic);
    // The one-letter buttons are named by what they do; their captions stay the letters.
    for (const char* name :
         {"clearDayButton", "settingsButton", "informationButton", "uninstallButton"}) {
        EXPECT_EQ(button(name)->text().size(), 1) << name;
        EXPECT_GT(accessibleOf(button(name))->text(QAccessible::Name).size(), 1) << name;
    }
    // The total's name holds its caption, and no label adds the caption a second time.
    QAccessibleInterface* total = accessibleOf(button("todayTotalButton"));
    EXPECT_TRUE(total->relations(QAccessible::Label).isEmpty());
    EXPECT_EQ(total->text(QAccessible::Name).count(QStringLiteral("Общая работа:")), 1);
}

// "История:" offers what a push button without a mnemonic offers: a press action and no key of
// its own (Space and Return press whatever has the focus), as the total beside it does.
TEST_F(MainWindowAccess, HistoryLinkGivesTheKeysOfAStockButton) {
    installDataFiles("15.12.2026");
    start();
    QAccessibleActionInterface* link = accessibleOf(control("historyLink"))->actionInterface();
    QAccessibleActionInterface* stock = accessibleOf(button("todayTotalButton"))->actionInterface();
    ASSERT_NE(link, nullptr);
    ASSERT_NE(stock, nullptr);
    const QString press = QAccessibleActionInterface::pressAction();
    EXPECT_EQ(link->keyBindingsForAction(press), stock->keyBindingsForAction(press));
    EXPECT_EQ(link->keyBindingsForAction(press).join(QString()), QString());
}

TEST_F(MainWindowAccess, TheTotalAndTheLampAreReadAsTheDayGoes) {
    installDataFiles("15.12.2026");
    start();
    QAccessibleInterface* lamp = accessibleOf(control("runningLamp"));
    QAccessibleInterface* total = accessibleOf(button("todayTotalButton"));
    EXPECT_EQ(lamp->text(QAccessible::Name), QStringLiteral("Сеанса нет"));

    clickAt("startButton", 9, 15, 0);
    EXPECT_EQ(lamp->text(QAccessible::Name), QStringLiteral("Сеанс идёт"));
    tickAt(9, 15, 7);
    clickAt("stopButton", 9, 15, 7);
    EXPECT_EQ(lamp->text(QAccessible::Name), QStringLiteral("Сеанса нет"));
    EXPECT_EQ(total->text(QAccessible::Name), QStringLiteral("Общая работа: 0:00:07"));
    EXPECT_EQ(text(button("todayTotalButton")), "0:00:07");
}

TEST_F(MainWindowAccess, HistoryLinkOpensTheAllTimeHistoryByItsActionAndKeys) {
    installDataFiles("15.12.2026");
    start();
    auto* link = control<ClickLabel>("historyLink");
    QAccessibleActionInterface* actions = accessibleOf(link)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(app->historyWindow().isVisible());
    app->historyWindow().close();

    // Reached by Tab from the total, in the tab order.
    activate();
    button("todayTotalButton")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button("todayTotalButton"), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(link, key);
        EXPECT_TRUE(app->historyWindow().isVisible()) << key;
        app->historyWindow().close();
        activate();
    }
    // A click opens it without taking the focus.
    button("todayTotalButton")->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_TRUE(app->historyWindow().isVisible());
    EXPECT_EQ(mainWindow().focusWidget(), button("todayTotalButton"));
}

// It looks as it always did, with the style's focus frame only while the keyboard put the focus
// there.
TEST_F(MainWindowAccess, HistoryLinkShowsAFocusFrameOnlyFromTheKeyboard) {
    installDataFiles("15.12.2026");
    start();
    activate();
    auto* link = control<ClickLabel>("historyLink");
    const QImage unfocused = link->grab().toImage();
    QLabel plain(link->text(), link->parentWidget());
    plain.setGeometry(link->geometry());
    plain.setFont(link->font());
    EXPECT_EQ(unfocused, plain.grab().toImage());

    // The focus put there by the program, not the keyboard: no frame, as on a button.
    link->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(link->hasFocus());
    EXPECT_EQ(link->grab().toImage(), unfocused);

    button("todayTotalButton")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button("todayTotalButton"), Qt::Key_Tab);
    ASSERT_TRUE(link->hasFocus());
    EXPECT_NE(link->grab().toImage(), unfocused);
    QTest::keyClick(link, Qt::Key_Tab);
    EXPECT_EQ(link->grab().toImage(), unfocused);
}

// Return and Enter press a focused button as Space does: Start, then Stop records the session.
TEST_F(MainWindowAccess, ReturnPressesTheFocusedButton) {
    installDataFiles("15.12.2026");
    start();
    activate();
    setTime(9, 15, 0);
    button("startButton")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button("startButton"), Qt::Key_Return);
    secondTimer()->setEnabled(false);
    EXPECT_TRUE(day().running());
    tickAt(9, 15, 5);
    button("stopButton")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button("stopButton"), Qt::Key_Enter);
    secondTimer()->setEnabled(false);
    EXPECT_FALSE(day().running());
    EXPECT_EQ(text(button("todayTotalButton")), "0:00:05");
}

} // namespace
