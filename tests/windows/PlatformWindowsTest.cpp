// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows side of the platform services that the Linux suites try on Linux's own: the log
// opened without following a second name, the clocks, and the wait for a started program with
// the event loop running.
#include "platform/Clock.h"
#include "platform/ProgramLog.h"
#include "platform/RunAndWait.h"

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WindowsLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("varoz-log-test-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(WindowsLogTest, AppendsLinesWithCrLf) {
    const fs::path log = folder_ / "varoz.log";
    ASSERT_TRUE(platform::appendToLog(log, "first", platform::LogLimitBytes));
    ASSERT_TRUE(platform::appendToLog(log, "second", platform::LogLimitBytes));
    EXPECT_EQ(contentOf(log), "first\r\nsecond\r\n");
}

TEST_F(WindowsLogTest, FileWithSecondNameIsSetAsideAndLeftAsItWas) {
    const fs::path other = folder_ / "other.txt";
    std::ofstream(other, std::ios::binary) << "not the log\r\n";
    const fs::path log = folder_ / "varoz.log";
    ASSERT_TRUE(CreateHardLinkW(log.c_str(), other.c_str(), nullptr));

    ASSERT_TRUE(platform::appendToLog(log, "line", platform::LogLimitBytes));

    EXPECT_EQ(contentOf(other), "not the log\r\n");
    const std::string written = contentOf(log);
    EXPECT_NE(written.find("set aside"), std::string::npos) << written;
    EXPECT_EQ(written.substr(written.size() - 6), "line\r\n");
    int setAside = 0;
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().filename().string().ends_with(".set-aside"))
            ++setAside;
    EXPECT_EQ(setAside, 1);
}

TEST(WindowsClock, ClockSinceBootHasCountedAtLeastTheMonotonicTime) {
    // The monotonic clock leaves out the time asleep, which the clock since boot counts.
    const long long monotonic = platform::monotonicMilliseconds();
    EXPECT_GE(platform::bootMilliseconds(), monotonic);
    EXPECT_GT(monotonic, 0);
}

TEST(WindowsRunAndWait, EventLoopRunsUntilTheProgramHasEnded) {
    int argc = 1;
    char name[] = "platform_windows_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    bool servedWhileWaiting = false;
    QTimer::singleShot(0, &application, [&] { servedWhileWaiting = true; });

    EXPECT_TRUE(platform::runAndWait("C:\\windows\\system32\\cmd.exe", "/c exit 3",
                                     platform::WhileWaiting::EventLoopRuns));
    EXPECT_TRUE(servedWhileWaiting);
}

TEST(WindowsRunAndWait, ProgramThatCannotStartIsFalse) {
    EXPECT_FALSE(platform::runAndWait("C:\\no such folder\\nothing.exe", "",
                                      platform::WhileWaiting::EventLoopRuns));
}

} // namespace
