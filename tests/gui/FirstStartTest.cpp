// SPDX-License-Identifier: GPL-3.0-or-later
// The first start of a timer installed from a tree (a package): the password window, what it
// stores and refuses, and the whole first start for a new user, a later start, a start after the
// uninstaller removed the folder's files, and a folder that cannot be written; then the timer
// starts on what the first start laid out, and its settings save with the password set there.
#include "timer/app/FirstStart.h"
#include "common/InstallPaths.h"
#include "gui/QtPrinters.h"
#include "installation/Autostart.h"
#include "platform/AccessPassword.h"
#include "platform/ErrorBox.h"
#include "platform/Errors.h"
#include "platform/Sound.h"
#include "support/Controls.h"
#include "support/PlainUser.h"
#include "support/RecordingErrorBox.h"
#include "support/TempTree.h"
#include "support/TestSupport.h"
#include "timer/app/TimerSounds.h"
#include "timer/core/LineList.h"
#include "timer/core/WorkDay.h"
#include "timer/ui/PasswordWindow.h"
#include "timer/ui/SettingsWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using namespace timer;

namespace {

namespace fs = std::filesystem;
using testing_support::folderListing;
using testing_support::readHost;

// Names the same file that the tests reach through drive as "access.hash"; the platform functions
// take this full name.
const std::string HashFile(common::install::AccessHashFile);

// The click is delivered before mouseClick returns, so callers can check the window and the files
// directly afterwards, without running the event loop.
void enterPassword(PasswordWindow& window, const QString& first, const QString& second) {
    type(controlOf<QLineEdit>(window, "passwordEdit"), first);
    type(controlOf<QLineEdit>(window, "repeatEdit"), second);
    QTest::mouseClick(controlOf<QPushButton>(window, "saveButton"), Qt::LeftButton);
}

// The order of the members matters: config and state are initialized from tree, so tree has to be
// declared before them.
class FirstStartTest : public testing::Test {
protected:
    testing_support::TempTree tree;
    testing_support::TempDriveC drive;
    testing_support::RecordingErrorBox box;
    // Fixed at 15 December 2026, 8:00. Only a test that needs another day moves it.
    testing_support::FixedClock clock{{2026, 12, 15, 8, 0, 0, 0}};
    // Config and state lie beside the tree's prefix, outside both the tree and the installation
    // folder, so writes to them do not show in listings of that folder.
    fs::path config = tree.prefix().parent_path() / "config";
    fs::path state = tree.prefix().parent_path() / "state";
    // How many password windows the answerer has seen.
    int passwordWindowsShown = 0;

    // The environment has to point at the temporary folders before a test body calls
    // prepareInstallation; otherwise the autostart entry and the stamp would go to the folders of
    // whoever runs the tests.
    FirstStartTest() {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        platform::setApplicationTitle(QStringLiteral("VAROZ"));
    }
    // The destructor body runs before the members are destroyed, so the variables are gone before
    // the tree they point into.
    ~FirstStartTest() override {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_STATE_HOME");
    }

    // The desktop reads autostart entries from the autostart folder below XDG_CONFIG_HOME.
    fs::path autostartEntry() const { return config / "autostart" / "io.zul.VAROZ.desktop"; }
    fs::path folder() const { return drive.installed(""); }

    // Answers the next password window that shows, as a user would, once the event loop runs.
    void answerPasswordWindow(std::function<void(PasswordWindow&)> answer) {
        // The zero timer fires only when an event loop runs, which is inside the window's own wait
        // when the code under test asks. It fires once, so each expected window needs its own
        // call. The answer is captured by value because the caller's argument is gone by then.
        QTimer::singleShot(0, [this, answer] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<PasswordWindow*>(widget);
                // A closed window still counts among the top-level widgets while its object lives.
                // In AskReturnsOnceTheWindowIsClosed the first window is hidden but alive when the
                // second is answered; without the visibility check the count would reach 3 instead
                // of 2.
                if (window && window->isVisible()) {
                    ++passwordWindowsShown;
                    answer(*window);
                }
            }
        });
    }

    void answerWith(const QString& password) {
        answerPasswordWindow(
            [password](PasswordWindow& w) { enterPassword(w, password, password); });
    }

    // Runs the first start for the tree, then lets a left-over answer see that no window came.
    void startFromTree(TimerOptions options = {}) {
        // If this call throws, the events below are not processed and a queued answer stays
        // pending; a test that expects the exception has to process them itself.
        prepareInstallation(options, tree.tree());
        QApplication::processEvents();
    }
};

TEST_F(FirstStartTest, PasswordWindowAsksTwiceMaskedAndSaysWhy) {
    PasswordWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("П а р о л ь :"));
    for (const char* name : {"passwordEdit", "repeatEdit"}) {
        auto* edit = controlOf<QLineEdit>(window, name);
        type(edit, QStringLiteral("секрет"));
        // The mask counts characters, not bytes: the six Cyrillic letters, twelve bytes in UTF-8,
        // show as six asterisks.
        EXPECT_EQ(edit->displayText(), QStringLiteral("******")) << name;
    }
    QString explanation;
    // Several labels may carry this object name, so their texts are joined and each phrase is
    // looked for in the whole explanation.
    for (const QLabel* label : window.findChildren<QLabel*>(QStringLiteral("explanationLabel")))
        explanation += label->text() + QLatin1Char(' ');
    // The phrase says "cannot save": the user learns what stays closed without a password.
    EXPECT_TRUE(explanation.contains(QStringLiteral("нельзя сохранить")))
        << explanation.toStdString();
    // The phrase says "at the next start": putting the password off is not final.
    EXPECT_TRUE(explanation.contains(QStringLiteral("при следующем запуске")))
        << explanation.toStdString();
}

// One attempt at saving: the two entries and the text the window must show for them. An empty
// problem selects the checks for a stored password, any other text those for a refusal.
struct SavingCase {
    const char* name;
    QString first;
    QString second;
    // The problem shown; empty when the password is stored.
    QString problem;
};

// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const SavingCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring a second testing::Test
// base beside the one from FirstStartTest.
class PasswordSaving : public FirstStartTest, public testing::WithParamInterface<SavingCase> {};

TEST_P(PasswordSaving, StoresOnlyTheHashOfTheSamePasswordTwice) {
    const SavingCase& c = GetParam();
    PasswordWindow window;
    // Connects the window to the store, so it has to come before the click; without it a chosen
    // password would reach no file.
    storeChosenPassword(window);
    window.showWindow();
    enterPassword(window, c.first, c.second);

    // Checked for accepted passwords too: their problem is a null QString, which compares equal to
    // the label's empty text.
    EXPECT_EQ(controlOf<QLabel>(window, "problemLabel")->text(), c.problem);
    EXPECT_TRUE(box.messages().empty());
    // A refusal leaves the window open for another try and creates no file, not even an empty one.
    if (!c.problem.isEmpty()) {
        EXPECT_FALSE(window.passwordSet());
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(drive.exists("access.hash"));
        return;
    }
    EXPECT_TRUE(window.passwordSet());
    EXPECT_FALSE(window.isVisible());
    // The hash is checked against the exact bytes typed. " пароль 1 " has 10 characters and 16
    // bytes, with the outer blanks included, so a window that trimmed its input would fail here.
    const QByteArray typed = c.first.toUtf8();
    EXPECT_TRUE(platform::verifyAccessPassword(HashFile, typed.toStdString()));
    // One more character must be refused, which rules out a check that accepts everything or
    // compares only a beginning.
    EXPECT_FALSE(platform::verifyAccessPassword(HashFile, typed.toStdString() + "x"));
    // The file must not contain the password as plain text.
    EXPECT_EQ(drive.read("access.hash").find(typed.toStdString()), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(drive.installed("access.hash").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by the user alone";
}

// Empty has two equal entries and still gets its own message, so equality alone is not enough.
// SecondMissing has a first entry, so it is reported as a mismatch and not as an empty password.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordSaving,
    testing::Values(SavingCase{"Same", QStringLiteral("246810"), QStringLiteral("246810"), {}},
                    SavingCase{"CyrillicWithBlanks",
                               QStringLiteral(" пароль 1 "),
                               QStringLiteral(" пароль 1 "),
                               {}},
                    SavingCase{"Empty", {}, {}, QStringLiteral("Введите пароль.")},
                    SavingCase{"Different", QStringLiteral("246810"), QStringLiteral("246811"),
                               QStringLiteral("Пароли не совпадают, введите их снова.")},
                    SavingCase{"SecondMissing",
                               QStringLiteral("246810"),
                               {},
                               QStringLiteral("Пароли не совпадают, введите их снова.")}),
    [](const auto& info) { return std::string(info.param.name); });

// The window writes nothing itself: it hands the password over and stays until told it is set.
TEST_F(FirstStartTest, PasswordWindowHandsThePasswordOverAndWaitsForItsStore) {
    // No store is connected in this test, so whatever happens to the files or the window comes
    // from the window alone.
    PasswordWindow window;
    QStringList chosen;
    QObject::connect(&window, &PasswordWindow::passwordChosen,
                     [&chosen](const QString& password) { chosen << password; });
    window.showWindow();
    enterPassword(window, QStringLiteral(" пароль 1 "), QStringLiteral(" пароль 1 "));
    // Comparing the whole list checks two things: the signal came exactly once, and the blanks
    // around the password were kept.
    EXPECT_EQ(chosen, QStringList{QStringLiteral(" пароль 1 ")});
    EXPECT_FALSE(drive.exists("access.hash"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.passwordSet());

    // Plays the part of the store reporting success. Only now may the window count the password as
    // set and close.
    window.passwordStored();
    EXPECT_TRUE(window.passwordSet());
    EXPECT_FALSE(window.isVisible());
    // The typed password does not stay behind in the fields of the closed window.
    EXPECT_TRUE(controlOf<QLineEdit>(window, "passwordEdit")->text().isEmpty());
    EXPECT_TRUE(controlOf<QLineEdit>(window, "repeatEdit")->text().isEmpty());
}

// The window finds the mismatch itself, so no store is needed. Both fields are emptied, because
// the user cannot see which of the masked entries was wrong.
TEST_F(FirstStartTest, DifferentPasswordsAreClearedForANewTry) {
    PasswordWindow window;
    window.showWindow();
    enterPassword(window, QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_TRUE(controlOf<QLineEdit>(window, "passwordEdit")->text().isEmpty());
    EXPECT_TRUE(controlOf<QLineEdit>(window, "repeatEdit")->text().isEmpty());
}

TEST_F(FirstStartTest, PasswordSetMeanwhileIsKept) {
    PasswordWindow window;
    storeChosenPassword(window);
    window.showWindow();
    const std::string other = platform::hashAccessPassword("other") + "\n";
    // Written while the window is already open and before the click, as if another start had set a
    // password in the meantime.
    drive.write("access.hash", other);
    enterPassword(window, QStringLiteral("246810"), QStringLiteral("246810"));
    // Compared byte for byte: the hash already there wins over the one just typed.
    EXPECT_EQ(drive.read("access.hash"), other);
    // A password exists now, so the window closes instead of asking on.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(FirstStartTest, PasswordThatCannotBeStoredIsShownAndTheWindowStays) {
    const std::string before = folderListing(folder());
    // Without the write permission no file can be created in the folder, while reading and listing
    // it still work.
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    PasswordWindow window;
    storeChosenPassword(window);
    window.showWindow();
    {
        // Permission bits do not hold back a superuser, so the attempt is made under plainUser.
        // Its scope ends with the attempt, before the checks below.
        testing_support::PlainUser plainUser;
        enterPassword(window, QStringLiteral("246810"), QStringLiteral("246810"));
    }
    // ASSERT rather than EXPECT, because the next check reads element 0.
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0],
              QStringLiteral("Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\access.hash\". "
                             "Permission denied."));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.passwordSet());
    // A failed attempt leaves nothing half written in the folder.
    EXPECT_EQ(folderListing(folder()), before);
}

TEST_F(FirstStartTest, AskReturnsOnceTheWindowIsClosed) {
    PasswordWindow later;
    // The answer is queued before ask is called, because ask does not return until the window is
    // closed.
    answerPasswordWindow([](PasswordWindow& w) {
        QTest::mouseClick(controlOf<QPushButton>(w, "laterButton"), Qt::LeftButton);
    });
    // Putting the password off returns false; only a stored password gives true.
    EXPECT_FALSE(later.ask());
    PasswordWindow set;
    storeChosenPassword(set);
    answerWith(QStringLiteral("246810"));
    EXPECT_TRUE(set.ask());
    EXPECT_EQ(passwordWindowsShown, 2);
}

TEST_F(FirstStartTest, NewUserGetsTheFolderTheAutostartEntryAndThePassword) {
    // A missing folder is what a new user starts with; the fixture's drive comes with one.
    fs::remove_all(folder());
    answerWith(QStringLiteral("246810"));
    startFromTree();

    EXPECT_EQ(passwordWindowsShown, 1);
    EXPECT_TRUE(platform::verifyAccessPassword(HashFile, "246810"));
    // The program and the sounds are links into the tree, not copies, so the folder follows
    // whatever the tree holds at those paths.
    EXPECT_EQ(fs::read_symlink(drive.installed("VAROZ.exe")), tree.tree().timerProgram());
    EXPECT_EQ(fs::read_symlink(drive.installed("gm.wav")), tree.tree().sound("gm.wav"));
    const std::string entry = readHost(autostartEntry());
    // The line breaks on both sides make this match one whole line. A desktop passes over an entry
    // whose TryExec program is absent, so the entry goes quiet once the link in the folder is
    // removed.
    EXPECT_NE(entry.find("\nTryExec=" + drive.installed("VAROZ.exe").string() + "\n"),
              std::string::npos)
        << entry;
    EXPECT_TRUE(box.messages().empty());

    // The timer starts on what was laid out: the sounds open through the links, the data
    // files load (the settings window shows the first settings' breakfast).
    platform::SoundOutput sound;
    const TimerSounds sounds(sound);
    WorkDay day;
    day.load();
    // The streamed text is evaluated only when the check fails, so element 0 is not read from an
    // empty list.
    EXPECT_TRUE(box.messages().empty()) << box.messages()[0].toStdString();
    const SettingsWindow window(day.settings());
    EXPECT_EQ(controlOf<QLineEdit>(window, "breakfastEdit")->text(), QStringLiteral("8:00:00"));
}

TEST_F(FirstStartTest, SettingsSaveOnlyOnceThePasswordIsSet) {
    fs::remove_all(folder());
    // The first start ends without a password: the folder is laid out, but there is no
    // access.hash.
    answerPasswordWindow([](PasswordWindow& w) {
        QTest::mouseClick(controlOf<QPushButton>(w, "laterButton"), Qt::LeftButton);
    });
    startFromTree();
    WorkDay day;
    day.load();
    const std::string before = day.settings().text();
    // Each call opens a new window on the current settings and passes its request on to the work
    // day, so both attempts below differ only in the password typed.
    const auto saveWorkPeriod = [&](const QString& password) {
        SettingsWindow window(day.settings());
        QObject::connect(&window, &SettingsWindow::saveRequested,
                         [&day](const QString& typed, const SettingsEntry& entry) {
                             day.applySettings(typed, entry);
                         });
        window.showWindow();
        type(controlOf<QLineEdit>(window, "passwordEdit"), password);
        type(controlOf<QLineEdit>(window, "workPeriodEdit"), QStringLiteral("0:45:00"));
        QTest::mouseClick(controlOf<QPushButton>(window, "saveButton"), Qt::LeftButton);
    };
    // With no hash stored, an empty entry must not pass as the right password.
    saveWorkPeriod(QString());
    EXPECT_EQ(day.settings().text(), before) << "no password set yet";

    answerWith(QStringLiteral("246810"));
    // The folder exists by now, yet the window comes again because the password is still missing.
    startFromTree();
    EXPECT_EQ(passwordWindowsShown, 2) << "asked again at the next start";
    saveWorkPeriod(QStringLiteral("246810"));
    EXPECT_EQ(day.settings().lineAt(1), "0:45:00");
}

TEST_F(FirstStartTest, LaterStartAsksNothingAndWritesNothing) {
    fs::remove_all(folder());
    answerWith(QStringLiteral("246810"));
    startFromTree();
    // Gives the history contents that a fresh layout would not write, so a rewritten file would
    // show.
    drive.write("mhf.his", "2\r\n1:00:00\r\n2:00:00\r\n");
    fs::remove(autostartEntry()); // the user's way of turning it off
    const std::string before = folderListing(folder());

    // Queued although no window is expected: a window that came would be counted and closed, where
    // without an answer the test would wait in it for good.
    answerWith(QStringLiteral("other"));
    startFromTree();
    EXPECT_EQ(passwordWindowsShown, 1);
    EXPECT_EQ(folderListing(folder()), before);
    EXPECT_EQ(drive.read("mhf.his"), "2\r\n1:00:00\r\n2:00:00\r\n");
    // The entry is not written again at a later start, so deleting it is a lasting choice.
    EXPECT_FALSE(fs::exists(autostartEntry()));
}

// A data file lost from an installation is not made again: with the settings made anew, an
// earlier day's history would be taken for today's. The start-up's box names the file instead.
struct LostFileCase {
    const char* name;
    // The bare name in the folder; the test also builds the expected message from it.
    const char* file;
    // The start-up step that reads it: the work day's load, or the all-time history's.
    bool readByTheLoad;
};

void PrintTo(const LostFileCase& c, std::ostream* os) {
    *os << c.name;
}

class LostDataFile : public FirstStartTest, public testing::WithParamInterface<LostFileCase> {};

// First lays out a complete folder and removes one file, then starts again on the next day. That
// start must neither restore the file nor touch the others, and reading it must fail with a
// message that names it.
TEST_P(LostDataFile, IsNotMadeAgainAndTheStartUpNamesIt) {
    const LostFileCase& c = GetParam();
    fs::remove_all(folder());
    answerWith(QStringLiteral("246810"));
    startFromTree();
    // Has to come before the removal: in the DayHistory case this is the very file that is
    // removed, and writing afterwards would bring it back.
    drive.write("mhf.his", "1\r\n2:00:00\r\n");
    fs::remove(drive.installed(c.file));
    const std::string before = folderListing(folder());

    // Moves from 15 to 16 December, so the two hours in the history belong to an earlier day.
    clock.setDate(2026, 12, 16);
    startFromTree();
    // symlink_status does not follow links, so a dangling link put in the file's place would count
    // as existing too.
    EXPECT_FALSE(fs::exists(fs::symlink_status(drive.installed(c.file))));
    EXPECT_EQ(folderListing(folder()), before);
    WorkDay day;
    const std::string expected = std::string("Cannot open file \"C:\\Program Files\\ZUL\\VAROZ\\") +
                                 c.file + "\". No such file or directory";
    try {
        if (c.readByTheLoad)
            day.load();
        else
            day.loadAllTimeHistory();
        // Reached only when the read succeeds. An exception of another type is not caught below
        // and fails the test as well.
        ADD_FAILURE() << "no error";
    } catch (const platform::FileOpenError& error) {
        EXPECT_EQ(error.what(), expected);
    }
    // Trying to read the file must not create it either.
    EXPECT_FALSE(fs::exists(fs::symlink_status(drive.installed(c.file))));
}

// The flag picks the call that has to fail: load for the first two files, loadAllTimeHistory for
// the third.
INSTANTIATE_TEST_SUITE_P(Files, LostDataFile,
                         testing::Values(LostFileCase{"Settings", "mofft.opt", true},
                                         LostFileCase{"DayHistory", "mhf.his", true},
                                         LostFileCase{"AllTimeHistory", "mhfai.his", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every entry of the folder with its inode and times of change, and the folder's own: a start
// that rewrites or links anything again changes one of them.
std::string identities(const fs::path& folder) {
    std::string lines;
    const auto add = [&lines](const fs::path& path) {
        // lstat describes a link itself, not its target, so a link replaced by one with the same
        // target is still noticed.
        struct stat info {};
        ::lstat(path.c_str(), &info);
        // The inode shows a replaced entry, the modification time rewritten contents, and the
        // change time also a change of permissions or name. Nanoseconds are kept because two
        // starts can fall within one second.
        lines += path.filename().string() + " " + std::to_string(info.st_ino) + " " +
                 std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
                 " " + std::to_string(info.st_ctim.tv_sec) + "." +
                 std::to_string(info.st_ctim.tv_nsec) + "\n";
    };
    // The folder's own times change when an entry is added or removed, even if the same names are
    // there afterwards.
    add(folder);
    // A directory is read in no fixed order; the set sorts the paths so that two results can be
    // compared as strings.
    const std::set<fs::path> entries{fs::directory_iterator(folder), fs::directory_iterator()};
    for (const fs::path& entry : entries)
        add(entry);
    return lines;
}

// A start from the tree the folder was laid out from leaves the folder alone: it does not even
// look at the links. The mark: a link that a layout would mend (a sound linked to another
// sound) stays as it is. A piece gone from the folder, or a new tree (a package upgrade replaces
// the timer program), has it laid out again.
TEST_F(FirstStartTest, LaterStartFromTheSameTreeLeavesTheFolderAlone) {
    fs::remove_all(folder());
    answerWith(QStringLiteral("246810"));
    startFromTree();
    const fs::path gm = drive.installed("gm.wav");
    fs::remove(gm);
    // The wrong link is valid and can be opened, so only a start that examines the links would
    // notice it.
    fs::create_symlink(tree.tree().sound("gd.wav"), gm);
    const std::string before = identities(folder());
    // The state folder is compared as well: a start that changes nothing must not write its stamp
    // again.
    const std::string stampBefore = identities(state / "varoz");

    startFromTree();
    EXPECT_EQ(identities(folder()), before);
    EXPECT_EQ(identities(state / "varoz"), stampBefore);
    EXPECT_EQ(fs::read_symlink(gm), tree.tree().sound("gd.wav"));

    // A piece gone: the folder is laid out again, the data files as they were.
    fs::remove(drive.installed("s.wav"));
    startFromTree();
    EXPECT_EQ(fs::read_symlink(drive.installed("s.wav")), tree.tree().sound("s.wav"));
    // The wrong link is mended along with the missing one, which shows that the whole folder was
    // gone over and not just the lost piece.
    EXPECT_EQ(fs::read_symlink(gm), tree.tree().sound("gm.wav"));
    // Laying the folder out again does not ask for a password while the hash is still there.
    EXPECT_EQ(passwordWindowsShown, 1);
}

TEST_F(FirstStartTest, NewTreeIsLaidOutAgain) {
    fs::remove_all(folder());
    answerWith(QStringLiteral("246810"));
    startFromTree();
    const fs::path gm = drive.installed("gm.wav");
    fs::remove(gm);
    fs::create_symlink(tree.tree().sound("gd.wav"), gm);
    const std::string data = drive.read("mofft.opt");

    // As a package upgrade does: the new program is unpacked beside the old one and renamed
    // over it.
    const fs::path program = tree.tree().timerProgram();
    // Copying first and renaming afterwards gives the program's path a new inode. Writing into the
    // old file would keep its inode and would not look like an upgrade.
    fs::copy_file(program, program.string() + ".new");
    fs::rename(program.string() + ".new", program);
    startFromTree();
    // The folder was complete this time, so it is the changed program alone that led to the
    // mending.
    EXPECT_EQ(fs::read_symlink(gm), tree.tree().sound("gm.wav"));
    // An upgrade renews the links and leaves the user's settings as they were.
    EXPECT_EQ(drive.read("mofft.opt"), data);

    // The stamp kept: the next start leaves the folder alone again.
    const std::string before = identities(folder());
    startFromTree();
    EXPECT_EQ(identities(folder()), before);
}

TEST_F(FirstStartTest, StartAfterTheUninstallerSetsTheFolderUpAfresh) {
    fs::remove_all(folder());
    answerWith(QStringLiteral("246810"));
    startFromTree();
    // The list holds paths with backslashes, and the part after the last one is the file's name: a
    // path ending in "\VAROZ\access.hash" gives "access.hash". Without a backslash rfind returns
    // npos, npos + 1 is 0, and the whole text is taken.
    for (const std::string_view file : common::install::RemovalList)
        fs::remove(drive.installed(file.substr(file.rfind('\\') + 1)));

    answerWith(QStringLiteral("135790"));
    startFromTree();
    EXPECT_EQ(passwordWindowsShown, 2) << "the uninstaller took the password's hash too";
    // The second password is a different one, so this cannot pass on a hash left from the first
    // start.
    EXPECT_TRUE(platform::verifyAccessPassword(HashFile, "135790"));
    for (const std::string_view file : common::install::RemovalList)
        EXPECT_TRUE(fs::exists(drive.installed(file.substr(file.rfind('\\') + 1)))) << file;
    EXPECT_TRUE(fs::exists(autostartEntry()));
}

TEST_F(FirstStartTest, AutostartOffIsRemovedAndNotWritten) {
    fs::create_directories(autostartEntry().parent_path());
    // The temporary stream is closed at the end of the statement, so the entry is complete on disk
    // before the start reads it.
    std::ofstream(autostartEntry()) << "[Desktop Entry]\nExec=varoz\n";
    fs::remove_all(folder());
    answerWith(QStringLiteral("246810"));
    // With autostart off an entry that is already there is deleted, not merely left unwritten.
    startFromTree({.autostart = false});
    EXPECT_FALSE(fs::exists(autostartEntry()));
    // The option concerns the entry alone; the folder is still laid out.
    EXPECT_TRUE(fs::exists(drive.installed("VAROZ.exe")));
}

TEST_F(FirstStartTest, AutostartSwitchedOffStaysOff) {
    fs::create_directories(autostartEntry().parent_path());
    // In a desktop entry Hidden=true means the same as a deleted one, and this is how a desktop
    // can record that the user switched it off.
    const std::string off = "[Desktop Entry]\nExec=varoz\nHidden=true\n";
    std::ofstream(autostartEntry()) << off;
    fs::remove_all(folder());
    answerWith(QStringLiteral("246810"));
    startFromTree();
    // The folder is new, so this start would normally write an entry. The existing one has to
    // survive byte for byte, or autostart would come back on.
    EXPECT_EQ(readHost(autostartEntry()), off);
}

TEST_F(FirstStartTest, TimerWithoutATreeStartsAsBefore) {
    const std::string before = folderListing(folder());
    answerWith(QStringLiteral("246810"));
    // Without a tree there is nothing to link to, so the call leaves the folder, the entry and the
    // password alone, even though no password is set.
    prepareInstallation({}, std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(passwordWindowsShown, 0);
    EXPECT_EQ(folderListing(folder()), before);
    EXPECT_FALSE(fs::exists(autostartEntry()));
}

TEST_F(FirstStartTest, FolderThatCannotBeWrittenStopsTheStartWithTheReason) {
    const std::string before = folderListing(folder());
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    answerWith(QStringLiteral("246810"));
    {
        testing_support::PlainUser plainUser;
        // The failure reaches the caller as an exception, so the start-up stops there instead of
        // going on with half a folder.
        EXPECT_THROW(startFromTree(), platform::FileCreateError);
    }
    // The exception left startFromTree before it processed events, so the queued answer is still
    // pending. It has to run before the count is read, and while the fixture it refers to is
    // alive.
    QApplication::processEvents();
    EXPECT_EQ(passwordWindowsShown, 0);
    EXPECT_EQ(folderListing(folder()), before);
    // A start that fails leaves no autostart entry, which would otherwise repeat the failure at
    // each login.
    EXPECT_FALSE(fs::exists(autostartEntry()));
}

} // namespace
