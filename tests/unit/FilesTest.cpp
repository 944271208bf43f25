// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Files.h"
#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::messageOf;
using testing_support::TempDriveC;

// The Windows name of the file that the drive object reaches as installed("mhf.his").
const std::string Path = "C:\\Program Files\\ZUL\\VAROZ\\mhf.his";

TEST(DriveC, MapsWindowsPathsIntoItsFolder) {
    TempDriveC drive;
    EXPECT_EQ(platform::hostPath(Path), drive.installed("mhf.his"));
    // A lower-case drive letter, forward slashes and a "." component are all accepted, and the "."
    // disappears from the result.
    EXPECT_EQ(platform::hostPath("c:/Program Files/./ZUL"), drive.root() / "Program Files" / "ZUL");
}

TEST(DriveC, RefusesPathsThatLeaveItsFolder) {
    TempDriveC drive;
    // The second path steps up twice from one folder deep and so ends above the root. The others
    // climb out at once, name another drive, or lack a drive letter or the separator after it.
    for (const char* path : {"C:\\..\\etc\\passwd", "C:\\Program Files\\..\\..\\x", "D:\\x",
                             "\\etc\\passwd", "/etc/passwd", "mhf.his", "C:", "C:x"})
        EXPECT_FALSE(platform::hostPath(path)) << path;
}

TEST(DriveC, DefaultsToAPerUserFolder) {
    // With this variable unset, the folder has to come from XDG_DATA_HOME. Both are process-wide,
    // so the test removes its own value again at the end.
    unsetenv("VAROZ_DRIVE_C");
    setenv("XDG_DATA_HOME", "/home/someone/.data", 1);
    EXPECT_EQ(platform::driveCRoot(), "/home/someone/.data/ZUL/drive_c");
    unsetenv("XDG_DATA_HOME");
}

TEST(Files, ReadFailureNamesWindowsPathAndReason) {
    TempDriveC drive;
    EXPECT_EQ(messageOf<platform::FileOpenError>([] { platform::readWholeFile(Path, 100); }),
              "Cannot open file \"" + Path + "\". No such file or directory");
}

TEST(Files, CreateFailureNamesWindowsPathAndReason) {
    TempDriveC drive;
    const std::string missingFolder = "C:\\Program Files\\ZUL\\Missing\\mhf.his";
    // Saving does not create missing folders; the error from the system is passed on with the
    // Windows path.
    EXPECT_EQ(
        messageOf<platform::FileCreateError>([&] { platform::writeWholeFile(missingFolder, "x"); }),
        "Cannot create file \"" + missingFolder + "\". No such file or directory");
    // A folder where the file should be cannot be written, even by a privileged user.
    std::filesystem::create_directory(drive.installed("mhf.his"));
    EXPECT_EQ(messageOf<platform::FileCreateError>([] { platform::writeWholeFile(Path, "x"); }),
              "Cannot create file \"" + Path + "\". Is a directory");
}

TEST(Files, SaveReplacesWholeContentAndKeepsNoTemporaries) {
    TempDriveC drive;
    drive.write("mhf.his", "a much longer old content that must leave no tail");
    // The new text is shorter than the old, so overwriting in place without truncating would show
    // up as a leftover tail.
    platform::writeWholeFile(Path, "new");
    EXPECT_EQ(drive.read("mhf.his"), "new");
    // Counts the entries of the folder: exactly one means that the save left no second file beside
    // the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.installed("")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Files, FileBeingSavedByAnotherProgramCannotBeReadOrSaved) {
    TempDriveC drive;
    drive.write("mhf.his", "old");
    // A flock lock belongs to the open file description, so this separate open conflicts with the
    // ones made by the platform functions even within one process.
    const int other = ::open(drive.installed("mhf.his").c_str(), O_RDWR);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_EQ(messageOf<platform::FileOpenError>([] { platform::readWholeFile(Path, 100); }),
              "Cannot open file \"" + Path + "\". Resource temporarily unavailable");
    EXPECT_EQ(messageOf<platform::FileCreateError>([] { platform::writeWholeFile(Path, "x"); }),
              "Cannot create file \"" + Path + "\". Resource temporarily unavailable");
    ::close(other);
    EXPECT_EQ(drive.read("mhf.his"), "old");
}

TEST(Files, WriteFailingPartWayLeavesOldFileWhole) {
    TempDriveC drive;
    const std::string old = "0\r\n0:12:04\r\n";
    drive.write("mhf.his", old);
    // A file size limit makes the write stop after 64 bytes, as a full disk would.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of ending the
    // test program.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard limit
    // again.
    limited.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string message = messageOf<platform::WriteError>(
        [] { platform::writeWholeFile(Path, std::string(1000, 'x')); });
    // The limit applies to the whole process, so it is lifted before the expectations, whose
    // output may go to a file as well.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(message, "Stream write error");
    // The old content is 12 bytes and the failed save was to write 1000, so any of the new bytes
    // in the file would be noticed.
    EXPECT_EQ(drive.read("mhf.his"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.installed("")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Files, ReadRefusesFilesAboveTheLimitWithoutReadingThem) {
    TempDriveC drive;
    // The limit is inclusive: with 100 allowed, 101 bytes are refused and exactly 100 are read.
    drive.write("mhf.his", std::string(101, 'x'));
    EXPECT_EQ(messageOf<platform::CapacityError>([] { platform::readWholeFile(Path, 100); }),
              "Cannot open file \"" + std::string(Path) + "\". Text exceeds memo capacity");
    drive.write("mhf.his", std::string(100, 'x'));
    EXPECT_EQ(platform::readWholeFile(Path, 100).size(), 100u);
}

TEST(Files, DeleteReachesOnlyTheNamedFile) {
    TempDriveC drive;
    drive.write("a.wav", "x");
    EXPECT_TRUE(platform::deleteFile("C:\\Program Files\\ZUL\\VAROZ\\a.wav"));
    EXPECT_FALSE(drive.exists("a.wav"));
    // Deleting a file that is already gone reports false rather than throwing, and so does a path
    // that leaves the drive.
    EXPECT_FALSE(platform::deleteFile("C:\\Program Files\\ZUL\\VAROZ\\a.wav"));
    EXPECT_FALSE(platform::deleteFile("C:\\..\\a.wav"));
}

// What is at the data file's place before a save, and the file the save's content lands in.
struct PrivateSaveCase {
    const char* name;
    // Makes what is there, given the drive; returns the host file that the save replaces.
    std::function<std::filesystem::path(const TempDriveC&)> before;
};

void PrintTo(const PrivateSaveCase& c, std::ostream* os) {
    *os << c.name;
}

class PrivateSave : public testing::TestWithParam<PrivateSaveCase> {};

// Whatever the old file's mode or the umask, a saved data file is the user's alone: a home
// folder others may enter does not show them the day's work.
TEST_P(PrivateSave, LeavesTheFileReadableByTheUserAlone) {
    namespace fs = std::filesystem;
    TempDriveC drive;
    const mode_t umask = ::umask(022);
    const fs::path saved = GetParam().before(drive);
    platform::writeWholeFile(Path, "new");
    ::umask(umask);
    EXPECT_EQ(testing_support::readHost(saved), "new");
    EXPECT_EQ(fs::status(saved).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivateSave,
    testing::Values(
        PrivateSaveCase{"NewFile", [](const TempDriveC& d) { return d.installed("mhf.his"); }},
        PrivateSaveCase{"ReadableByEveryone",
                        [](const TempDriveC& d) {
                            d.write("mhf.his", "old");
                            std::filesystem::permissions(d.installed("mhf.his"),
                                                         std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
                            return d.installed("mhf.his");
                        }},
        PrivateSaveCase{"WritableByTheGroup",
                        [](const TempDriveC& d) {
                            d.write("mhf.his", "old");
                            std::filesystem::permissions(d.installed("mhf.his"),
                                                         std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::group_write);
                            return d.installed("mhf.his");
                        }},
        PrivateSaveCase{"LinkToASharedFile",
                        [](const TempDriveC& d) {
                            const std::filesystem::path synced = d.root() / "synced-mhf.his";
                            testing_support::writeHost(synced, "old");
                            std::filesystem::permissions(synced,
                                                         std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::others_read);
                            std::filesystem::create_symlink(synced, d.installed("mhf.his"));
                            return synced;
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
