// SPDX-License-Identifier: GPL-3.0-or-later
// A saver killed with SIGKILL at random moments, many times over: the data file is always
// either its old or its new content, whole, and a killed save leaves at most its own temporary
// file behind, which the next save removes.
#include "common/InstallPaths.h"
#include "faults/SaveContents.h"
#include "support/TestSupport.h"
#include "timer/core/LineList.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace timer;

extern char** environ;

namespace {

using testing_support::TempDriveC;

// 200 kills, or as many as fit in 25 seconds (a sanitizer build starts far slower), but at
// least 50.
constexpr int Runs = 200;
constexpr int MinimumRuns = 50;
constexpr auto Budget = std::chrono::seconds(25);

// The names in the installation folder other than the data file itself.
std::vector<std::string> othersThan(const TempDriveC& drive, const std::string& kept) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive.installed("")))
        if (entry.path().filename() != kept)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Starts the save loop (for ever, or count saves); output receives its standard output.
pid_t startSaveLoop(const char* count, int& output) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    char program[] = SAVE_LOOP;
    std::string countText = count ? count : "";
    char* argv[] = {program, count ? countText.data() : nullptr, nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    output = ends[0];
    return pid;
}

TEST(KilledSave, DataFileIsAlwaysOldOrNewAndLeftoversDoNotPileUp) {
    TempDriveC drive;
    const std::string first = saveLoopContent('A');
    const std::string second = saveLoopContent('B');
    ASSERT_NE(first, second);
    drive.write("mhf.his", first);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 50000);
    int leftoversSeen = 0;
    int runs = 0;
    const auto begun = std::chrono::steady_clock::now();
    for (int run = 0; run < Runs; ++run, ++runs) {
        if (run >= MinimumRuns && std::chrono::steady_clock::now() - begun > Budget)
            break;
        SCOPED_TRACE("run " + std::to_string(run) + " of seed " + std::to_string(seed));
        int output = -1;
        const pid_t pid = startSaveLoop(nullptr, output);
        ASSERT_GT(pid, 0);
        char ready = 0;
        const ssize_t got = ::read(output, &ready, 1);
        ::close(output);
        // The first save is done: the kill lands somewhere in the loop.
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_EQ(got, 1) << "the save loop failed before its first save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        const std::string now = drive.read("mhf.his");
        ASSERT_TRUE(now == first || now == second) << "a file of " << now.size() << " bytes";
        const auto left = othersThan(drive, "mhf.his");
        ASSERT_LE(left.size(), 1u) << left[0] << ", " << left[1];
        for (const auto& name : left)
            ASSERT_EQ(name.rfind(".mhf.his.", 0), 0u) << name;
        leftoversSeen += static_cast<int>(left.size());
    }
    // How often the kill landed inside a save, for the record (it depends on the machine).
    RecordProperty("Kills", runs);
    RecordProperty("KillsInsideASave", leftoversSeen);
    std::printf("%d kills, %d inside a save (seed %u)\n", runs, leftoversSeen, seed);

    // A save that runs to its end removes what the last killed one left.
    int output = -1;
    const pid_t pid = startSaveLoop("1", output);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(drive.read("mhf.his"), first);
    EXPECT_EQ(othersThan(drive, "mhf.his"), std::vector<std::string>{});
}

TEST(KilledSave, NextSaveRemovesOnlyTheUnheldTemporariesOfItsOwnFile) {
    TempDriveC drive;
    drive.write("mhf.his", "old");
    drive.write(".mhf.his.k1ll3d", "a killed save's part");
    drive.write(".mhf.his.l1v3s4", "a save in progress");
    drive.write(".mhfai.his.k1ll3d", "another file's part");
    drive.write("mhf.his.bak", "the user's copy");
    // A saver that is still writing holds its temporary file locked.
    const int live = ::open(drive.installed(".mhf.his.l1v3s4").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    LineList("new").saveFile(common::install::DayHistoryFile);
    ::close(live);

    EXPECT_EQ(drive.read("mhf.his"), "new");
    EXPECT_EQ(othersThan(drive, "mhf.his"),
              (std::vector<std::string>{".mhf.his.l1v3s4", ".mhfai.his.k1ll3d", "mhf.his.bak"}));
    EXPECT_EQ(drive.read(".mhf.his.l1v3s4"), "a save in progress");
}

} // namespace
