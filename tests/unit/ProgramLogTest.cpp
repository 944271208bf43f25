// The timer's own log: where it is, what a line holds, that a message stands once when standard
// error is the log itself (as scripts/run starts the timer), and that the file stays bounded by
// dropping its older half, in place, so that another writer's descriptor still writes into it.
#include "platform/ProgramLog.h"
#include "TestSupport.h"

#include <fcntl.h>
#include <fstream>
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

} // namespace
