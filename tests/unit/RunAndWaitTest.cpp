// SPDX-License-Identifier: GPL-3.0-or-later
// Starting another program: the Windows command line of a program that is waited for, the wait
// blocked or with the event loop running, and what every started program gets, waited for or
// started apart: its arguments, working directory, environment with the same drive C: folder,
// and no file of the starter's left open.
#include "platform/RunAndWait.h"
#include "platform/DriveC.h"
#include "platform/StartDetached.h"
#include "support/TestSupport.h"

#include <QTimer>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::readHost;
using testing_support::ScopedVariable;
using testing_support::TempDriveC;
using testing_support::WorkingDirectory;

// The closing backslash is needed twice: program names are appended directly, and the Uninstaller
// case expects it to be kept in the working directory.
const std::string Folder = "C:\\Program Files\\ZUL\\VAROZ\\";

struct CommandLineCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // just letters, digits and underscores.
    const char* name;
    std::string path;
    std::string parameters;
    std::string commandLine;
    std::string workingDirectory;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

// The blank after the quoted path is expected even when there are no parameters. The working
// directory is the path up to and including its last backslash or colon, whichever comes later,
// and is empty when the path has neither.
TEST_P(CommandLine, IsQuotedPathBlankAndParametersInTheProgramsFolder) {
    const CommandLineCase& c = GetParam();
    EXPECT_EQ(platform::buildCommandLine(c.path, c.parameters), c.commandLine);
    EXPECT_EQ(platform::workingDirectoryOf(c.path), c.workingDirectory);
}

// 3 + 240 + 10 = 253 characters, so the path with its two quotes fills 255 exactly. The cut then
// drops the blank and "-x" but keeps the closing quote.
const std::string LongPath = "C:\\" + std::string(240, 'a') + "\\Quorp.exe";

// In ParametersCutAt255 the quoted path takes 10 characters and the blank one more, which leaves
// 244 of the 300 z's. In ColonAfterLastBackslash the colon in "a:b" ends the folder, giving
// C:\x\a: and not C:\x\.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        CommandLineCase{"Uninstaller", Folder + "Quorp.exe", "",
                        "\"C:\\Program Files\\ZUL\\VAROZ\\Quorp.exe\" ", Folder},
        CommandLineCase{"WithParameters", "C:\\x\\p.exe", "a \"b c\"", "\"C:\\x\\p.exe\" a \"b c\"",
                        "C:\\x\\"},
        CommandLineCase{"ColonButNoBackslash", "C:Quorp.exe", "", "\"C:Quorp.exe\" ", "C:"},
        CommandLineCase{"ColonAfterLastBackslash", "C:\\x\\a:b", "", "\"C:\\x\\a:b\" ",
                        "C:\\x\\a:"},
        CommandLineCase{"NeitherBackslashNorColon", "Quorp.exe", "", "\"Quorp.exe\" ", ""},
        CommandLineCase{"CutAt255", LongPath, "-x", ("\"" + LongPath + "\" -x").substr(0, 255),
                        "C:\\" + std::string(240, 'a') + "\\"},
        CommandLineCase{"ParametersCutAt255", "C:\\p.exe", std::string(300, 'z'),
                        "\"C:\\p.exe\" " + std::string(255 - 11, 'z'), "C:\\"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SplitCase {
    const char* name;
    std::string commandLine;
    std::vector<std::string> arguments;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class Split : public testing::TestWithParam<SplitCase> {};

// The program name, which comes first, is split by simpler rules than the arguments: a backslash
// before a quote is an ordinary character there, and the next quote ends the name.
TEST_P(Split, FollowsTheWindowsRules) {
    EXPECT_EQ(platform::splitCommandLine(GetParam().commandLine), GetParam().arguments);
}

// For arguments, backslashes count in pairs just before a quote. Two and a quote give one
// backslash, and the quote opens a group, so a\\"b c" becomes a\b c. Three and a quote give one
// backslash and a literal quote, so no group opens and the blank still separates: a\\\"b c becomes
// a\"b and c. An empty line yields an empty list, not a list with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"QuotedProgramWithBlank",
                  "\"C:\\Program Files\\q.exe\" ",
                  {"C:\\Program Files\\q.exe"}},
        SplitCase{"UnquotedProgram", "C:\\q.exe a", {"C:\\q.exe", "a"}},
        SplitCase{"ProgramKeepsBackslashBeforeQuote", "\"C:\\dir\\\" a", {"C:\\dir\\", "a"}},
        SplitCase{"ProgramWithoutClosingQuote", "\"C:\\Program Files\\q", {"C:\\Program Files\\q"}},
        SplitCase{"ArgumentRightAfterQuotedProgram", "\"p\"x y", {"p", "x", "y"}},
        SplitCase{"BlanksAndTabsSeparate", "p  a\t\tb ", {"p", "a", "b"}},
        SplitCase{"QuotesGroup", "p \"a b\" c\"d e\"f", {"p", "a b", "cd ef"}},
        SplitCase{"EmptyQuotedArgument", "p \"\" x", {"p", "", "x"}},
        SplitCase{"BackslashesLiteralWithoutQuote", "p a\\\\b\\ c\\", {"p", "a\\\\b\\", "c\\"}},
        SplitCase{"EvenBackslashesThenQuoteToggle", "p a\\\\\"b c\"", {"p", "a\\b c"}},
        SplitCase{"OddBackslashesThenQuoteIsLiteral", "p a\\\\\\\"b c", {"p", "a\\\"b", "c"}},
        SplitCase{"EscapedQuoteInsideGroup", "p \"a \\\" b\"", {"p", "a \" b"}},
        SplitCase{"UnclosedGroupRunsToEnd", "p \"a b", {"p", "a b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A program in the temporary drive C: that takes a while, then writes what it was given: its
// arguments, its working directory, one variable of its environment and whether a descriptor
// left open by the starter reached it. Files it writes land in its working directory.
const char* const ReportingProgram = R"(#!/bin/sh
sleep 0.3
printf '%s\n' "$@" > args
pwd > cwd
printf '%s\n' "$RUN_AND_WAIT_MARK" > env
if [ -e /proc/$$/fd/$INHERITED_FD ]; then echo open; else echo closed; fi > fd
echo done > marker
exit 3
)";

// The file has to exist before its permissions can be set. They replace whatever mode the file was
// created with, so the result does not depend on the umask.
void install(const TempDriveC& drive, std::string_view name, std::string_view text,
             std::filesystem::perms permissions) {
    drive.write(name, text);
    std::filesystem::permissions(drive.installed(name), permissions);
}

constexpr auto Executable = std::filesystem::perms::owner_all;
// With no execute bit at all, even root is refused by the system, so the NotExecutable case holds
// for whichever user runs the tests.
constexpr auto NotExecutable =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

TEST(RunAndWait, StartsTheProgramInItsFolderAndWaitsForItsEnd) {
    TempDriveC drive;
    install(drive, "report.sh", ReportingProgram, Executable);
    setenv("RUN_AND_WAIT_MARK", "from the starter", 1);
    const int leftOpen = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    // Numbers 0 to 2 are the standard streams, which a child normally has open itself; the
    // script's answer would then say nothing about an inherited file. This also catches a failed
    // open, which gives -1.
    ASSERT_GE(leftOpen, 3);
    // The script looks for this number under its own /proc entry, so it must be in the environment
    // before the start.
    setenv("INHERITED_FD", std::to_string(leftOpen).c_str(), 1);

    const bool started = platform::runAndWait(Folder + "report.sh", "a \"b c\" d\\\"e");
    ::close(leftOpen);

    // The script ends with exit code 3, so true here means that the program was started, not that
    // it succeeded.
    EXPECT_TRUE(started);
    EXPECT_EQ(drive.read("marker"), "done\n"); // written last, so the wait lasted to the end
    EXPECT_EQ(drive.read("args"), "a\nb c\nd\"e\n");
    // pwd ends its output with a newline, which is cut off before comparing. The expected side is
    // made canonical because the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(std::filesystem::path(drive.read("cwd").substr(0, drive.read("cwd").size() - 1)),
              std::filesystem::canonical(drive.installed("")));
    EXPECT_EQ(drive.read("env"), "from the starter\n");
    EXPECT_EQ(drive.read("fd"), "closed\n");
}

// A program that ends only once the starter has made the file "go" in its folder, which the
// starter does from its event loop.
const char* const GoWaiter = R"(#!/bin/sh
while [ ! -e go ]; do sleep 0.02; done
echo done > marker
)";

TEST(RunAndWait, WithTheEventLoopRunningServesItUntilTheProgramHasEnded) {
    TempDriveC drive;
    install(drive, "waiter.sh", GoWaiter, Executable);
    int served = 0;
    QTimer::singleShot(0, [&] {
        ++served;
        drive.write("go", "");
    });

    EXPECT_TRUE(
        platform::runAndWait(Folder + "waiter.sh", "", platform::WhileWaiting::EventLoopRuns));
    EXPECT_EQ(served, 1);
    EXPECT_EQ(drive.read("marker"), "done\n");
}

TEST(RunAndWait, WithTheEventLoopRunningAProgramThatCannotStartGivesFalseAtOnce) {
    TempDriveC drive;
    EXPECT_FALSE(
        platform::runAndWait(Folder + "Quorp.exe", "", platform::WhileWaiting::EventLoopRuns));
}

struct NotStartedCase {
    const char* name;
    std::string path;      // as the caller names the program
    std::string installAs; // file made in the installation folder, if any
    std::string content;
    std::filesystem::perms permissions;
};

void PrintTo(const NotStartedCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramThatCannotStart : public testing::TestWithParam<NotStartedCase> {};

TEST_P(ProgramThatCannotStart, GivesFalseAtOnce) {
    TempDriveC drive;
    const NotStartedCase& c = GetParam();
    // With an empty installAs nothing is created, and the case's content and permissions are not
    // used.
    if (!c.installAs.empty())
        install(drive, c.installAs, c.content, c.permissions);
    EXPECT_FALSE(platform::runAndWait(c.path, ""));
}

// NotAProgram may be executed but has no interpreter line, so handing such a file to a shell would
// wrongly turn the result into true. RelativePath installs a runnable script, so the refusal comes
// from the form of the path and not from a missing file. In LeavesDriveC the first ".." undoes
// "Program Files" and the second climbs above the root of the drive.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramThatCannotStart,
    testing::Values(
        NotStartedCase{"Missing", Folder + "Quorp.exe", "", "", Executable},
        NotStartedCase{"NotExecutable", Folder + "Quorp.exe", "Quorp.exe", "#!/bin/sh\n",
                       NotExecutable},
        NotStartedCase{"NotAProgram", Folder + "Quorp.exe", "Quorp.exe", "just text\n", Executable},
        NotStartedCase{"FolderMissing", "C:\\Program Files\\ZUL\\Missing\\Quorp.exe", "", "",
                       Executable},
        NotStartedCase{"OtherDrive", "D:\\Quorp.exe", "", "", Executable},
        NotStartedCase{"RelativePath", "Quorp.exe", "Quorp.exe", "#!/bin/sh\n", Executable},
        NotStartedCase{"LeavesDriveC", "C:\\Program Files\\..\\..\\bin\\true", "", "", Executable}),
    [](const auto& info) { return std::string(info.param.name); });

// A program that writes the drive C: folder it was given, once whole, to the file SEEN_FILE
// names.
const char* const DriveCReporter = R"(#!/bin/sh
printf %s "${VAROZ_DRIVE_C-unset}" > "$SEEN_FILE.part" && mv "$SEEN_FILE.part" "$SEEN_FILE"
)";

enum class Way { Awaited, Detached };
// How the starter's drive C: folder is set: as TempDriveC leaves it, as a bare folder name, or not
// at all.
enum class Setting { Absolute, Relative, Default };

struct ChildDriveCCase {
    const char* name;
    Way way;
    Setting setting;
};

void PrintTo(const ChildDriveCCase& c, std::ostream* out) {
    *out << c.name;
}

class StartedProgram : public testing::TestWithParam<ChildDriveCCase> {};

// The started program runs in its own folder, so a relative folder would name another one, and
// a default worked out anew could differ: it is given this program's folder, absolute, in any
// case.
TEST_P(StartedProgram, IsGivenTheSameAbsoluteDriveCFolder) {
    const ChildDriveCCase& c = GetParam();
    TempDriveC drive;
    const fs::path seen = drive.root() / "seen.txt";
    const ScopedVariable seenFile("SEEN_FILE", seen.string());
    // The relative setting is the bare name of the drive's root, which resolves just from the
    // folder that contains it.
    const WorkingDirectory start(drive.root().parent_path());
    // Declared outside the switch so that the variable stays set until the test ends, while the
    // program is started and read back.
    std::optional<ScopedVariable> dataHome;
    switch (c.setting) {
    case Setting::Absolute:
        break;
    case Setting::Relative:
        setenv(platform::DriveCVariable, drive.root().filename().c_str(), 1);
        break;
    case Setting::Default:
        unsetenv(platform::DriveCVariable);
        // Keeps the default folder inside the temporary drive instead of the data folder of
        // whoever runs the tests.
        dataHome.emplace("XDG_DATA_HOME", (drive.root() / "data").string());
        break;
    }
    // Asked after the switch, so that it reflects the setting under test, and before the start, so
    // that it is what the child should be given.
    const fs::path expected = platform::driveCRoot();
    ASSERT_TRUE(expected.is_absolute());
    // In the default case the drive C: folder is not drive.root(), so the program is placed
    // through hostPath and its folders are created here, rather than with install().
    const fs::path program = *platform::hostPath(Folder + "reporter.sh");
    fs::create_directories(program.parent_path());
    testing_support::writeHost(program, DriveCReporter);
    fs::permissions(program, Executable);

    if (c.way == Way::Awaited) {
        ASSERT_TRUE(platform::runAndWait(Folder + "reporter.sh", ""));
    } else {
        // The loop below gives up after 500 waits of 20 ms, about 10 seconds. The script renames
        // its finished file into place, so once the file exists it is complete.
        ASSERT_TRUE(platform::startDetached(Folder + "reporter.sh"));
        // The program lives on by itself: its file comes when it comes.
        for (int wait = 0; wait < 500 && !fs::exists(seen); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The script writes no newline, so the text must match exactly; a child without the variable
    // would have written "unset".
    EXPECT_EQ(readHost(seen), expected.string());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartedProgram,
    testing::Values(ChildDriveCCase{"AwaitedAbsolute", Way::Awaited, Setting::Absolute},
                    ChildDriveCCase{"AwaitedRelative", Way::Awaited, Setting::Relative},
                    ChildDriveCCase{"AwaitedDefault", Way::Awaited, Setting::Default},
                    ChildDriveCCase{"DetachedAbsolute", Way::Detached, Setting::Absolute},
                    ChildDriveCCase{"DetachedRelative", Way::Detached, Setting::Relative},
                    ChildDriveCCase{"DetachedDefault", Way::Detached, Setting::Default}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
