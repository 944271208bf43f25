// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a screen reader's user and a keyboard-only user meet it, through Qt's
// accessibility interfaces offscreen: every part named, the names that follow the day ("Общая
// работа: 0:00:07", the lamp), "История:" as a button with its press action and no keys of its
// own and a focus frame only from the keyboard, and Return on a focused button. A reminder brings
// the window forward without the keyboard, keeping its focused control, and no key typed for
// another window presses a control; what the day's changes from elsewhere bring is told as a
// notice. The bus itself is heard end to end (tests/e2e/screen_reader.sh, and Orca in
// tests/e2e/screen_reader_orca.sh).
#include "gui/TimerFixture.h"

#include "gui/QtPrinters.h"
#include "support/DayFiles.h"
#include "timer/ui/ClickLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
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

    // A session running since 10:00 with a work period of an hour, the keyboard on Stop, and the
    // user typing into another window.
    void typingElsewhereDuringASession() {
        installDataFiles("15.12.2026");
        drive.write("mofft.opt", testing_support::settingsFile("15.12.2026", "1:00:00"));
        start();
        activate();
        clickAt("startButton", 10, 0, 0);
        button("stopButton")->setFocus(Qt::TabFocusReason);
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.setFocus();
        ASSERT_TRUE(elsewhere.hasFocus());
    }

    QLineEdit elsewhere;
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

namespace {

// The reminder five minutes before the end of the work period brings the window forward and keeps
// it above the others; the window the user types into keeps the keyboard, and the timer's window,
// the same window as before, keeps its focused control.
TEST_F(MainWindowAccess, ReminderComesToTheFrontWithoutTakingTheKeyboard) {
    typingElsewhereDuringASession();
    QWindow* const shownIn = mainWindow().windowHandle();
    const WId native = mainWindow().winId();
    tickAt(10, 55, 0);
    EXPECT_TRUE(mainWindow().stayOnTop());
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_EQ(mainWindow().windowHandle(), shownIn);
    EXPECT_EQ(mainWindow().winId(), native);
    EXPECT_TRUE(shownIn->flags() & Qt::WindowStaysOnTopHint);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &elsewhere);
    EXPECT_TRUE(elsewhere.hasFocus());
    EXPECT_EQ(mainWindow().focusWidget(), button("stopButton"));

    // The mouse over the free area lets it go back among the others, the same window still.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 70),
                     mainWindow().mapToGlobal(QPointF(150, 70)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&mainWindow(), &move);
    EXPECT_FALSE(mainWindow().stayOnTop());
    EXPECT_FALSE(shownIn->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(mainWindow().windowHandle(), shownIn);
    EXPECT_EQ(mainWindow().focusWidget(), button("stopButton"));
}

// A desktop that gives the window the keyboard as it comes forward: the Space and Return typed
// for the other window press nothing, until the user clicks into the window or the typing pauses.
TEST_F(MainWindowAccess, KeysTypedForAnotherWindowPressNothingWhenTheDesktopGivesTheKeyboard) {
    typingElsewhereDuringASession();
    tickAt(10, 55, 0);
    activate();
    ASSERT_TRUE(button("stopButton")->hasFocus());
    for (const Qt::Key key : {Qt::Key_H, Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab})
        QTest::keyClick(button("stopButton"), key);
    EXPECT_TRUE(day().running());
    EXPECT_TRUE(button("stopButton")->hasFocus());

    // The user's click: the keys are the user's again.
    QTest::mouseClick(&mainWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 70));
    setTime(10, 56, 0);
    QTest::keyClick(button("stopButton"), Qt::Key_Space);
    EXPECT_FALSE(day().running());

    // At the next reminder a pause in the typing does the same.
    clickAt("startButton", 10, 56, 0);
    button("stopButton")->setFocus(Qt::TabFocusReason);
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    tickAt(11, 51, 0);
    activate();
    QTest::keyClick(button("stopButton"), Qt::Key_Space);
    EXPECT_TRUE(day().running());
    QTest::qWait(1100);
    setTime(11, 52, 0);
    QTest::keyClick(button("stopButton"), Qt::Key_Space);
    EXPECT_FALSE(day().running());
}

// Started and stopped from elsewhere (the tray, the command line), the session and the total
// are told as a notice, which a screen reader speaks wherever the focus is; Start and Stop
// pressed on the window tell themselves, as the focus moves from the one to the other.
TEST_F(MainWindowAccess, WhatChangedElsewhereIsToldAsANotice) {
    installDataFiles("15.12.2026");
    start();
    activate();
    auto* notice = control("dayNotice");
    QAccessibleInterface* told = accessibleOf(notice);
    EXPECT_EQ(told->role(), QAccessible::Notification);
    EXPECT_FALSE(notice->isVisible());
    button("clearDayButton")->setFocus(Qt::TabFocusReason);

    setTime(9, 15, 0);
    day().start();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Сеанс идёт. Общая работа: 0"));
    tickAt(9, 15, 7);
    day().stop();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Сеанса нет. Общая работа: 0:00:07"));
    // It is nothing to the mouse or the keyboard, and nothing to see: the lamp covers it.
    EXPECT_EQ(mainWindow().childAt(notice->geometry().topLeft()), control("runningLamp"));
    EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);

    // Start pressed by the keyboard: the focus goes on to Stop, which says so itself.
    button("startButton")->setFocus(Qt::TabFocusReason);
    setTime(9, 20, 0);
    QTest::keyClick(button("startButton"), Qt::Key_Space);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(day().running());
    EXPECT_EQ(QApplication::focusWidget(), button("stopButton"));
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Сеанса нет. Общая работа: 0:00:07"));
    // Stop pressed by the keyboard: the focus goes on to the total, read with the new total.
    tickAt(9, 20, 3);
    QTest::keyClick(button("stopButton"), Qt::Key_Space);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(day().running());
    EXPECT_EQ(QApplication::focusWidget(), button("todayTotalButton"));
    EXPECT_EQ(accessibleOf(button("todayTotalButton"))->text(QAccessible::Name),
              QStringLiteral("Общая работа: 0:00:10"));
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Сеанса нет. Общая работа: 0:00:07"));
}

} // namespace
