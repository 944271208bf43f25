// SPDX-License-Identifier: GPL-3.0-or-later
#include "uninstaller/ui/UninstallDialog.h"

#include "common/InstallPaths.h"
#include "support/Controls.h"
#include "support/RecordingErrorBox.h"
#include "support/TestSupport.h"
#include "unit/EndpointTarget.h"
#include "unit/PrivateRuntimeDir.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

using endpoint_testing::EndpointTarget;
using endpoint_testing::PrivateRuntimeDir;
using testing_support::FixedClock;
using testing_support::RecordingErrorBox;
using testing_support::TempDriveC;

// Compared character by character, so the space at the end belongs to the expected text.
const QString Question = QStringLiteral("Вы действительно хотите удалить программу? ");
const QString ProgressText = QStringLiteral("  У  д  а  л  е  н  и  е . . . ");

std::string fileName(std::string_view windowsPath) {
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes
    // back.
    return std::string(windowsPath.substr(windowsPath.rfind('\\') + 1));
}

class UninstallDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // The names come from the program's own removal list, so a file added there is covered
        // without a change here.
        for (const std::string_view path : common::install::RemovalList)
            drive.write(fileName(path), "installed");
        // This file and the next are the ones expectOthersKept looks for; their contents are
        // compared, so overwriting them would fail too.
        drive.write("Quorp.exe", "the uninstaller itself");
        drive.write("notes.txt", "a file of the user's");
        dialog = std::make_unique<uninstaller::UninstallDialog>();
        dialog->show();
    }

    // Holds for each test of the fixture: an error box shown at any moment fails it, even where
    // files could not be deleted.
    void TearDown() override { EXPECT_TRUE(errors.messages().empty()); }

    // The control is looked up again on each call; if it is missing, controlOf records a failure
    // and returns null.
    QPushButton* button(const char* name) const { return controlOf<QPushButton>(*dialog, name); }
    QLabel* question() const { return controlOf<QLabel>(*dialog, "question"); }
    QTimer* countdownTimer() const { return controlOf<QTimer>(*dialog, "countdownTimer"); }
    QString elapsedText() const {
        return QString::fromStdString(dialog->countdown().elapsedText());
    }

    // The clock is set before the click because the dialog takes its confirmation time during the
    // click. The date is left alone, so it stays 15 December unless a tick has moved it.
    void confirmAt(int hour, int minute, int second, int millisecond) {
        clock.setTime(hour, minute, second, millisecond);
        QTest::mouseClick(button("yesButton"), Qt::LeftButton);
    }

    // Calls the tick directly, so a test controls the exact time it sees and need not wait a
    // second for the timer. The day is one of December 2026, which lets a countdown cross
    // midnight.
    void tickAt(int day, int hour, int minute, int second, int millisecond = 0) {
        clock.setDate(2026, 12, day);
        clock.setTime(hour, minute, second, millisecond);
        dialog->countdownTick();
    }

    // The files of the removal list that are still there.
    std::vector<std::string> remaining() const {
        std::vector<std::string> names;
        for (const std::string_view path : common::install::RemovalList)
            if (std::filesystem::exists(drive.installed(fileName(path))))
                names.push_back(fileName(path));
        return names;
    }

    void expectNothingRemoved() const {
        EXPECT_EQ(remaining().size(), common::install::RemovalList.size());
        expectOthersKept();
    }

    // The end state after a removal: the listed files are gone, the done button has taken the
    // question's place and the timer has stopped.
    void expectRemoved() const {
        EXPECT_TRUE(remaining().empty());
        expectOthersKept();
        EXPECT_TRUE(button("doneButton")->isVisible());
        EXPECT_FALSE(question()->isVisible());
        EXPECT_FALSE(countdownTimer()->isActive());
    }

    void expectOthersKept() const {
        EXPECT_EQ(drive.read("Quorp.exe"), "the uninstaller itself");
        EXPECT_EQ(drive.read("notes.txt"), "a file of the user's");
    }

    PrivateRuntimeDir runtime; // no request of these tests can reach a timer really running
    TempDriveC drive;
    // The starting day matches the 15 December that the countdown cases count from.
    FixedClock clock{{2026, 12, 15, 10, 0, 0, 0}};
    RecordingErrorBox errors;
    // Declared last and so destroyed first, while the clock, the drive and the error recorder
    // still exist.
    std::unique_ptr<uninstaller::UninstallDialog> dialog;
};

TEST_F(UninstallDialogTest, IsASmallRedToolWindowAskingTheQuestion) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Удаление ZULTimer"));
    EXPECT_EQ(dialog->pos(), QPoint(314, 276));
    EXPECT_EQ(dialog->size(), QSize(424, 126));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    const Qt::WindowFlags flags = dialog->windowFlags();
    // Window types share bits, so the type is masked out and compared whole; testing for the Tool
    // bits alone would also accept other types.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(
        flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(dialog->autoFillBackground());

    EXPECT_EQ(question()->text(), Question);
    EXPECT_EQ(question()->pos(), QPoint(8, 8));
    EXPECT_EQ(question()->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(question()->font().pixelSize(), 16);
    EXPECT_TRUE(question()->font().bold());
    // Before any confirmation the countdown reports zero.
    EXPECT_EQ(dialog->countdown().confirmationTime(), "0:00:00");

    // The focus starts on the refusal, so pressing Enter at once removes nothing.
    EXPECT_EQ(dialog->focusWidget(), button("noButton"));
    EXPECT_EQ(button("noButton")->nextInFocusChain(), button("yesButton"));
    EXPECT_EQ(button("yesButton")->nextInFocusChain(), button("doneButton"));
    EXPECT_FALSE(countdownTimer()->isActive());
    EXPECT_EQ(countdownTimer()->interval(), 1000);
}

// A screen reader hears the dialog, its question and its answers without the arrows.
TEST_F(UninstallDialogTest, ScreenReaderHearsTheQuestionAndTheAnswers) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dialog.get());
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Удаление ZULTimer"));
    EXPECT_FALSE(window->text(QAccessible::Description).isEmpty());
    QStringList shown;
    // Hidden children are left out, because the done button exists from the start but must not be
    // announced yet.
    for (int i = 0; i < window->childCount(); ++i)
        if (!window->child(i)->state().invisible)
            shown << window->child(i)->text(QAccessible::Name);
    EXPECT_EQ(shown, (QStringList{Question, QStringLiteral("Нет"), QStringLiteral("Да")}));
    // Asked for directly, since the hidden button was skipped above; its name has to be right once
    // it appears.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button("doneButton"))->text(QAccessible::Name),
              QStringLiteral("Удалено"));
}

struct ControlCase {
    const char* name;
    QRect geometry;
    QString text;
    bool visible;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// its raw bytes.
void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.name;
}

class UninstallDialogControl : public UninstallDialogTest,
                               public testing::WithParamInterface<ControlCase> {};

TEST_P(UninstallDialogControl, HasItsPlaceTextAndVisibility) {
    const ControlCase& c = GetParam();
    // Found as a plain widget first, so that one test can serve different kinds of control; the
    // cast below picks the checks.
    auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), c.geometry);
    // Meaningful only because SetUp has shown the dialog: a child of a hidden window never counts
    // as visible.
    EXPECT_EQ(control->isVisible(), c.visible);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        EXPECT_EQ(button->text(), c.text);
        EXPECT_EQ(button->font().pixelSize(), 24);
        EXPECT_TRUE(button->font().bold());
    } else {
        EXPECT_EQ(qobject_cast<QLabel*>(control)->text(), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, UninstallDialogControl,
    testing::Values(ControlCase{"noButton", QRect(88, 56, 97, 41), QStringLiteral("< НЕТ"), true},
                    ControlCase{"yesButton", QRect(248, 56, 97, 41), QStringLiteral("ДА >"), true},
                    ControlCase{"doneButton", QRect(144, 32, 137, 65), QStringLiteral("Удалено"),
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UninstallDialogTest, ConfirmationAsksTheRunningTimerToQuitAndStartsTheCountdown) {
    EndpointTarget timer(QStringLiteral("VAROZ"));
    // The timer must be listening before the click, or the request would find nobody.
    ASSERT_TRUE(timer.ready());

    // Confirmed 400 ms into the second; the time kept below is the whole second, 10:00:00.
    confirmAt(10, 0, 0, 400);

    EXPECT_TRUE(timer.endsAfterQuit());
    EXPECT_EQ(dialog->countdown().confirmationTime(), "10:00:00");
    EXPECT_EQ(question()->text(), ProgressText);
    EXPECT_EQ(question()->text().size(), 31);
    EXPECT_TRUE(question()->isVisible());
    EXPECT_FALSE(button("noButton")->isVisible());
    EXPECT_FALSE(button("yesButton")->isVisible());
    EXPECT_FALSE(button("doneButton")->isVisible());
    EXPECT_TRUE(countdownTimer()->isActive());
    // Confirming only starts the countdown, so the files are all still there.
    expectNothingRemoved();
}

struct Tick {
    int day, hour, minute, second, millisecond;
    QString elapsed; // the countdown's elapsed text after the tick
    bool removed;    // whether the files are gone after it
};

// One confirmation followed by ticks in order on the same dialog. A tick that removes the files is
// the last of its case.
struct CountdownCase {
    const char* name;
    int hour, minute, second, millisecond; // of the confirmation, on 15 December
    QString confirmationTime;
    std::vector<Tick> ticks;
};

void PrintTo(const CountdownCase& c, std::ostream* out) {
    *out << c.name;
}

class UninstallCountdown : public UninstallDialogTest,
                           public testing::WithParamInterface<CountdownCase> {};

// Elapsed time counts from the whole second of the confirmation. Confirmed at 10:00:00.400, a tick
// at 10:00:04.999 shows 0:00:04 and keeps the files, while one at 10:00:05.000 shows 0:00:05 and
// removes them, though only 4.6 seconds have passed.
TEST_P(UninstallCountdown, RemovesAtTheFirstTickFiveSecondsAfterTheConfirmation) {
    const CountdownCase& c = GetParam();
    confirmAt(c.hour, c.minute, c.second, c.millisecond);
    ASSERT_EQ(QString::fromStdString(dialog->countdown().confirmationTime()), c.confirmationTime);

    // Each tick is checked before the next, so a removal that comes too early is caught at the
    // tick that caused it.
    for (const Tick& tick : c.ticks) {
        SCOPED_TRACE(testing::Message() << "tick at " << tick.hour << ':' << tick.minute << ':'
                                        << tick.second << '.' << tick.millisecond);
        tickAt(tick.day, tick.hour, tick.minute, tick.second, tick.millisecond);
        EXPECT_EQ(elapsedText(), tick.elapsed);
        if (tick.removed) {
            expectRemoved();
        } else {
            expectNothingRemoved();
            EXPECT_EQ(question()->text(), ProgressText);
            EXPECT_TRUE(question()->isVisible());
            EXPECT_FALSE(button("doneButton")->isVisible());
            EXPECT_TRUE(countdownTimer()->isActive());
        }
    }
}

// The late ticks jump past five seconds (4 to 6, 2 to 7), so a test for exactly five would miss
// them. The midnight cases need the date: from 23:59:58 to 00:00:03 is 2 + 3 = 5 seconds, whereas
// the time of day alone would give a negative span.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallCountdown,
    testing::Values(CountdownCase{"FromTheWholeSecondOfTheConfirmation",
                                  10,
                                  0,
                                  0,
                                  400,
                                  QStringLiteral("10:00:00"),
                                  {{15, 10, 0, 1, 400, QStringLiteral("0:00:01"), false},
                                   {15, 10, 0, 4, 999, QStringLiteral("0:00:04"), false},
                                   {15, 10, 0, 5, 0, QStringLiteral("0:00:05"), true}}},
                    CountdownCase{"LateTickStillRemoves",
                                  10,
                                  0,
                                  0,
                                  0,
                                  QStringLiteral("10:00:00"),
                                  {{15, 10, 0, 4, 0, QStringLiteral("0:00:04"), false},
                                   {15, 10, 0, 6, 0, QStringLiteral("0:00:06"), true}}},
                    CountdownCase{"AcrossMidnight",
                                  23,
                                  59,
                                  58,
                                  0,
                                  QStringLiteral("23:59:58"),
                                  {{15, 23, 59, 59, 0, QStringLiteral("0:00:01"), false},
                                   {16, 0, 0, 2, 0, QStringLiteral("0:00:04"), false},
                                   {16, 0, 0, 3, 0, QStringLiteral("0:00:05"), true}}},
                    CountdownCase{"ReachingFiveSecondsAtMidnight",
                                  23,
                                  59,
                                  55,
                                  700,
                                  QStringLiteral("23:59:55"),
                                  {{15, 23, 59, 59, 700, QStringLiteral("0:00:04"), false},
                                   {16, 0, 0, 0, 0, QStringLiteral("0:00:05"), true}}},
                    CountdownCase{"LateTickAcrossMidnight",
                                  23,
                                  59,
                                  57,
                                  0,
                                  QStringLiteral("23:59:57"),
                                  {{15, 23, 59, 59, 0, QStringLiteral("0:00:02"), false},
                                   {16, 0, 0, 4, 0, QStringLiteral("0:00:07"), true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UninstallDialogTest, MissingAndUndeletableFilesDoNotStopTheRemoval) {
    std::filesystem::remove(drive.installed("bf.wav"));
    std::filesystem::remove(drive.installed("mhf.his"));
    std::filesystem::remove(drive.installed("gd.wav"));
    // Makes gd.wav a folder with something in it, which cannot be deleted the way a single file
    // can.
    std::filesystem::create_directories(drive.installed("gd.wav") / "inside");

    confirmAt(10, 0, 0, 0);
    tickAt(15, 10, 0, 5);

    // The files after the missing and the stubborn ones must be gone too, so a failure may not end
    // the loop early.
    EXPECT_EQ(remaining(), std::vector<std::string>{"gd.wav"});
    EXPECT_TRUE(std::filesystem::is_directory(drive.installed("gd.wav") / "inside"));
    EXPECT_TRUE(button("doneButton")->isVisible());
    EXPECT_FALSE(question()->isVisible());
    expectOthersKept();
}

TEST_F(UninstallDialogTest, TheCountdownTicksByItselfAndStopsAfterTheRemoval) {
    confirmAt(10, 0, 0, 0);
    // The clock stands still at seven seconds after the confirmation, so the first tick of the
    // real timer is already due to remove the files.
    clock.setTime(10, 0, 7);
    // Runs the event loop so that the timer can fire, and returns as soon as the button shows, or
    // after 20 seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button("doneButton")->isVisible(); }, 20000));
    expectRemoved();
}

TEST_F(UninstallDialogTest, LeftWithoutAnAnswerNeverCountsDown) {
    // With no answer the confirmation time is still 0:00:00, so a countdown running by mistake
    // would see almost a whole day elapsed.
    clock.setTime(23, 59, 59);
    QApplication::processEvents();
    EXPECT_FALSE(countdownTimer()->isActive());
    expectNothingRemoved();
}

// How the dialog is closed, in each of its states.
enum class Ending { NoButton, EnterOnTheFocusedAnswer, CloseBox, Escape, DoneButton };

// Combines the state the dialog is brought into with the way it is closed, and says whether the
// files should be gone afterwards.
struct EndingCase {
    const char* name;
    bool confirmed;
    int tickSecond; // a tick at 10:00:<tickSecond> after the confirmation at 10:00:00; -1: none
    Ending ending;
    bool removed;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class UninstallDialogEnding : public UninstallDialogTest,
                              public testing::WithParamInterface<EndingCase> {};

TEST_P(UninstallDialogEnding, EndsTheProgramWithExitCodeZero) {
    const EndingCase& c = GetParam();
    if (c.confirmed)
        confirmAt(10, 0, 0, 0);
    if (c.tickSecond >= 0)
        tickAt(15, 10, 0, c.tickSecond);

    // Queued before the event loop starts, because a request to exit has no effect until exec is
    // running.
    QTimer::singleShot(0, dialog.get(), [&] {
        switch (c.ending) {
        case Ending::NoButton:
            QTest::mouseClick(button("noButton"), Qt::LeftButton);
            break;
        case Ending::EnterOnTheFocusedAnswer:
            // Sent to whichever control has the focus, which while the dialog is asking is the no
            // button.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            break;
        case Ending::CloseBox:
            dialog->close();
            break;
        case Ending::Escape:
            // Once the answers are hidden there may be no focused control, so the key then goes to
            // the dialog itself.
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.get(),
                            Qt::Key_Escape);
            break;
        case Ending::DoneButton:
            QTest::mouseClick(button("doneButton"), Qt::LeftButton);
            break;
        }
    });
    // Only keeps a dialog that never ends from hanging the suite.
    QTimer guard;
    guard.setSingleShot(true);
    // Exit code 99 differs from the expected 0, so a dialog that fails to end the program shows up
    // as a failure, not as a hang.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(dialog->isVisible());
    if (c.removed)
        EXPECT_TRUE(remaining().empty());
    else
        expectNothingRemoved();
    expectOthersKept();
}

// Second 4 leaves the dialog counting down and second 5 has it finished. The clock stays at second
// 4 while the program ends, so closing then must leave every file in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallDialogEnding,
    testing::Values(EndingCase{"NoAnswer", false, -1, Ending::NoButton, false},
                    EndingCase{"EnterAnswersNo", false, -1, Ending::EnterOnTheFocusedAnswer, false},
                    EndingCase{"CloseBoxWhileAsking", false, -1, Ending::CloseBox, false},
                    EndingCase{"CloseBoxWhileCountingDown", true, 4, Ending::CloseBox, false},
                    EndingCase{"EscapeWhileAsking", false, -1, Ending::Escape, false},
                    EndingCase{"EscapeWhileCountingDown", true, 4, Ending::Escape, false},
                    EndingCase{"DoneButton", true, 5, Ending::DoneButton, true},
                    EndingCase{"CloseBoxWhenRemoved", true, 5, Ending::CloseBox, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
