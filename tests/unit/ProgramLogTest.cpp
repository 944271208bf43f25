// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's own log: where it is, what a line holds, that a message stands once when standard
// error is the log itself (as scripts/run starts the timer), that the file stays bounded by
// dropping its older half, in place, so that another writer's descriptor still writes into it,
// and that whatever else is at its place (a link to the user's thesis, a second name of it, a
// folder, another user's file) is set aside untouched instead of being written or cut.
#include "platform/ProgramLog.h"
#include "support/PlainUser.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A state folder of the test's own ($XDG_STATE_HOME).
class ProgramLog : public testing::Test {
protected:
    ProgramLog() {
        std::string pattern = (fs::temp_directory_path() / "varoz-state-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        state_ = pattern;
        setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }
    ~ProgramLog() override {
        unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        fs::remove_all(state_, ignored);
    }

    fs::path state_;
    testing_support::FixedClock clock{{2026, 12, 15, 10, 0, 5, 0}};
};

TEST_F(ProgramLog, IsInTheStateFolderWithTheTimeBeforeEachMessage) {
    EXPECT_EQ(platform::logFile(), state_ / "varoz" / "varoz.log");
    platform::writeLog("VAROZ: first");
    clock.setTime(17, 30, 0);
    platform::writeLog("VAROZ: second");
    EXPECT_EQ(readFile(platform::logFile()),
              "2026-12-15 10:00:05 VAROZ: first\n2026-12-15 17:30:00 VAROZ: second\n");
    EXPECT_EQ(fs::status(platform::logFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// scripts/run sends the timer's output to the log, opened for appending: the message is not
// written a second time through standard error.
TEST_F(ProgramLog, StandsOnceWhenStandardErrorIsTheLog) {
    fs::create_directories(platform::logFile().parent_path());
    const int output = ::open(platform::logFile().c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(output, 0);
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(output, STDERR_FILENO);
    platform::writeLog("VAROZ: once");
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    ::close(output);
    EXPECT_EQ(readFile(platform::logFile()), "2026-12-15 10:00:05 VAROZ: once\n");
}

// How the file stays bounded: what was there, the limit, the line appended, and the file after.
struct BoundCase {
    const char* name;
    std::string before;
    std::size_t limit;
    std::string line;
    std::string after;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

// Lines "from-to": n lines of 10 bytes each ("line 0001\n").
std::string lines(int from, int to) {
    std::string text;
    char line[16];
    for (int n = from; n <= to; ++n) {
        std::snprintf(line, sizeof line, "line %04d\n", n);
        text += line;
    }
    return text;
}

class LogBound : public ProgramLog, public testing::WithParamInterface<BoundCase> {};

TEST_P(LogBound, DropsTheOlderHalfPastTheLimit) {
    const BoundCase& c = GetParam();
    const fs::path file = state_ / "bounded.log";
    std::ofstream(file, std::ios::binary) << c.before;
    ASSERT_TRUE(platform::appendToLog(file, c.line, c.limit));
    EXPECT_EQ(readFile(file), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogBound,
    testing::Values(
        BoundCase{"NewFile", "", 100, "line 0001", lines(1, 1)},
        BoundCase{"UpToTheLimit", lines(1, 9), 100, "line 0010", lines(1, 10)},
        // 100 bytes and one line more: the newer 50 bytes are lines 6 to 10.
        BoundCase{"PastTheLimit", lines(1, 10), 100, "line 0011", lines(6, 11)},
        // The newer 45 bytes start inside line 6: that line goes with the older half.
        BoundCase{"HalfInsideALine", lines(1, 10), 90, "line 0011", lines(7, 11)},
        // Far past the limit (another writer's output): only the newer half of the limit stays.
        BoundCase{"FarPastTheLimit", lines(1, 1000), 100, "line 1001", lines(996, 1001)},
        BoundCase{"ALineLongerThanHalfTheLimit", std::string(200, 'x') + "\n", 100, "line 0001",
                  lines(1, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// The older half is dropped in place: a descriptor opened for appending before (the output of
// scripts/run) writes on at the end of the same, smaller file.
TEST_F(ProgramLog, AnotherWriterWritesOnIntoTheBoundedFile) {
    const fs::path file = platform::logFile();
    fs::create_directories(file.parent_path());
    const int output = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(output, 0);
    struct stat before {};
    ::fstat(output, &before);
    const std::string filler = lines(1, 1);
    for (std::size_t written = 0; written <= platform::LogLimitBytes; written += filler.size())
        ASSERT_EQ(::write(output, filler.data(), filler.size()),
                  static_cast<ssize_t>(filler.size()));
    platform::writeLog("VAROZ: past the limit");
    ASSERT_EQ(::write(output, "from the output\n", 16), 16);
    ::close(output);

    const std::string after = readFile(file);
    EXPECT_LE(after.size(), platform::LogLimitBytes / 2 + 64);
    EXPECT_EQ(after.substr(0, 10), "line 0001\n") << "cut at a line's start";
    EXPECT_NE(after.find("\n2026-12-15 10:00:05 VAROZ: past the limit\nfrom the output\n"),
              std::string::npos);
    struct stat now {};
    ASSERT_EQ(::stat(file.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, before.st_ino);
}

// A log made by the shell's redirection before the timer's first line (umask 022): the timer
// writes on into it, and it becomes the user's alone.
TEST_F(ProgramLog, AnExistingLogOfTheUsersIsWrittenOnAndMadePrivate) {
    const fs::path file = platform::logFile();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "== started by scripts/run\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    platform::writeLog("VAROZ: on");
    EXPECT_EQ(readFile(file), "== started by scripts/run\n2026-12-15 10:00:05 VAROZ: on\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1)
        << "nothing set aside";
}

// What is planted at the log's place, beside the user's thesis, and how the notice names it.
struct StrangeLogCase {
    const char* name;
    const char* what;
    std::function<void(const fs::path& log, const fs::path& thesis)> plant;
    bool needsRoot = false;
};

void PrintTo(const StrangeLogCase& c, std::ostream* os) {
    *os << c.name;
}

// Past the log's bound, so that a log written through it would cut it to half.
const std::string Thesis = "Chapter 1\n" + std::string(300 * 1024, 't') + "\nThe end.\n";

class StrangeLog : public ProgramLog, public testing::WithParamInterface<StrangeLogCase> {
protected:
    // Everything below the state folder but the new log: each name with its kind, link target
    // and content, to see that nothing but the name of what was planted changed.
    std::string planted(const fs::path& at) const {
        std::ostringstream out;
        const auto status = fs::symlink_status(at);
        if (fs::is_symlink(status))
            out << "link to " << fs::read_symlink(at).string();
        else if (fs::is_directory(status))
            out << "folder";
        else if (fs::is_fifo(status))
            out << "named pipe";
        else if (fs::is_regular_file(status))
            out << "file of " << readFile(at).size() << " bytes, " << fs::hard_link_count(at)
                << " names";
        return out.str();
    }
};

TEST_P(StrangeLog, IsSetAsideUntouchedAndANewLogBegins) {
    const StrangeLogCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const fs::path log = platform::logFile();
    const fs::path thesis = state_ / "thesis.txt";
    fs::create_directories(log.parent_path());
    std::ofstream(thesis, std::ios::binary) << Thesis;
    c.plant(log, thesis);
    const std::string before = planted(log);

    testing::internal::CaptureStderr();
    platform::writeLog("VAROZ: a line");
    const std::string error = testing::internal::GetCapturedStderr();

    EXPECT_EQ(readFile(thesis), Thesis) << "the thesis is neither cut nor written";
    const fs::path aside = log.string() + ".2026-12-15-100005.set-aside";
    EXPECT_EQ(planted(aside), before) << "set aside as it was";
    const std::string notice = "The log " + log.string() + " was " + c.what +
                               "; it is set aside as " + aside.string() +
                               ", unchanged, and a new log begins.";
    EXPECT_EQ(error, notice + "\nVAROZ: a line\n");
    // Read only when it is a file: a named pipe left there would keep the reader waiting.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
    EXPECT_EQ(fs::hard_link_count(log), 1u);
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(log),
              "2026-12-15 10:00:05 " + notice + "\n2026-12-15 10:00:05 VAROZ: a line\n");

    // The new log is the timer's own: the next line goes on in it, with nothing more set aside.
    testing::internal::CaptureStderr();
    platform::writeLog("VAROZ: next");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "VAROZ: next\n");
    EXPECT_NE(readFile(log).find("VAROZ: next\n"), std::string::npos);
    EXPECT_EQ(readFile(thesis), Thesis);
}

INSTANTIATE_TEST_SUITE_P(
    Planted, StrangeLog,
    testing::Values(StrangeLogCase{"LinkToTheThesis", "a symbolic link",
                                   [](const fs::path& log, const fs::path& thesis) {
                                       fs::create_symlink(thesis, log);
                                   }},
                    StrangeLogCase{"LinkToAFileNotYetThere", "a symbolic link",
                                   [](const fs::path& log, const fs::path& thesis) {
                                       fs::create_symlink(thesis.parent_path() / "notes.txt", log);
                                   }},
                    StrangeLogCase{"SecondNameOfTheThesis", "a second name of another file",
                                   [](const fs::path& log, const fs::path& thesis) {
                                       fs::create_hard_link(thesis, log);
                                   }},
                    StrangeLogCase{
                        "Folder", "a folder",
                        [](const fs::path& log, const fs::path&) { fs::create_directory(log); }},
                    StrangeLogCase{"NamedPipe", "not a regular file",
                                   [](const fs::path& log, const fs::path&) {
                                       ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
                                   }},
                    StrangeLogCase{"FileOfAnotherUser", "a file of another user",
                                   [](const fs::path& log, const fs::path&) {
                                       std::ofstream(log, std::ios::binary) << "someone else's\n";
                                       ASSERT_EQ(::chown(log.c_str(), 65534, 65534), 0);
                                   },
                                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// The notes file a link led to that did not exist is not made by the log either.
TEST_F(ProgramLog, ALinkToNowhereMakesNoFileWhereItLeads) {
    const fs::path log = platform::logFile();
    fs::create_directories(log.parent_path());
    fs::create_symlink(state_ / "notes.txt", log);
    testing::internal::CaptureStderr();
    platform::writeLog("VAROZ: a line");
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(fs::symlink_status(state_ / "notes.txt")));
}

// In a state folder that cannot be changed, a link stays where it is and the log is off: said
// once, while the messages themselves still reach standard error.
TEST_F(ProgramLog, ALinkThatCannotBeSetAsideLeavesTheLogOff) {
    const fs::path log = platform::logFile();
    const fs::path thesis = state_ / "thesis.txt";
    fs::create_directories(log.parent_path());
    std::ofstream(thesis, std::ios::binary) << Thesis;
    fs::create_symlink(thesis, log);
    fs::permissions(log.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string first;
    std::string second;
    {
        testing_support::PlainUser plain;
        testing::internal::CaptureStderr();
        platform::writeLog("VAROZ: first");
        first = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        platform::writeLog("VAROZ: second");
        second = testing::internal::GetCapturedStderr();
    }
    fs::permissions(log.parent_path(), fs::perms::owner_all);
    EXPECT_EQ(first, "The log " + log.string() +
                         " is a symbolic link; it could not be set aside (Permission denied), so "
                         "it is left as it is and nothing is logged while it is there.\n"
                         "VAROZ: first\n");
    EXPECT_EQ(second, "VAROZ: second\n");
    EXPECT_EQ(readFile(thesis), Thesis);
    EXPECT_EQ(fs::read_symlink(log), thesis);
}

} // namespace
