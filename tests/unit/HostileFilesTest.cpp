// SPDX-License-Identifier: GPL-3.0-or-later
// Data files in a hostile or unusual folder: named pipes, sockets, devices and links where the
// timer's files and temporary files should be, a data file kept as a link in a synced folder,
// a save in progress while the report reads, and a drive C: folder named relative to the
// working directory. Nothing may wait on a file, write through a link into what is not the
// user's own, or leave a data file changed when it is refused.
#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/RunAndWait.h"
#include "support/TestSupport.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::makeDeadSocket;
using testing_support::messageOf;
using testing_support::readHost;
using testing_support::TempDriveC;
using testing_support::WorkingDirectory;
using testing_support::writeHost;

const std::string Path = "C:\\Program Files\\ZUL\\VAROZ\\mhf.his";
// A user id that is not the test's: nobody.
constexpr uid_t OtherUser = 65534;

std::string openMessage(std::string_view reason) {
    return "Cannot open file \"" + Path + "\". " + std::string(reason);
}

std::string createMessage(std::string_view reason) {
    return "Cannot create file \"" + Path + "\". " + std::string(reason);
}

// What stands at the day history's path, and what reading and saving it give. Whatever it is,
// both return at once: a test that hangs is a failure (ctest's time limit).
struct SpecialCase {
    const char* name;
    // Puts the thing at the data file's path; `beside` is a folder outside drive C:.
    std::function<void(const fs::path& file, const fs::path& beside)> make;
    // The reason of the read's FileOpenError; empty when the file reads.
    std::string readReason;
    // The reason of the save's FileCreateError.
    std::string saveReason;
    bool needsRoot = false;
};

void PrintTo(const SpecialCase& c, std::ostream* out) {
    *out << c.name;
}

class SpecialDataFile : public testing::TestWithParam<SpecialCase> {
protected:
    void SetUp() override {
        if (GetParam().needsRoot && ::geteuid() != 0)
            GTEST_SKIP() << "only root can make a file of another user";
        beside_ = drive_.root().parent_path() / (drive_.root().filename().string() + "-beside");
        fs::create_directory(beside_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(beside_, ignored);
    }

    TempDriveC drive_;
    fs::path beside_;
};

TEST_P(SpecialDataFile, IsRefusedAtOnceWithItsReasonAndLeftAsItWas) {
    const SpecialCase& c = GetParam();
    const fs::path file = drive_.installed("mhf.his");
    c.make(file, beside_);
    const auto before = fs::symlink_status(file).type();

    if (c.readReason.empty())
        EXPECT_NO_THROW(platform::readWholeFile(Path, 4096));
    else
        EXPECT_EQ(messageOf<platform::FileOpenError>([] { platform::readWholeFile(Path, 4096); }),
                  openMessage(c.readReason));
    EXPECT_EQ(messageOf<platform::FileCreateError>([] { platform::writeWholeFile(Path, "new"); }),
              createMessage(c.saveReason));
    // The check a start-up can make says what the save would.
    EXPECT_EQ(messageOf<platform::FileCreateError>([] { platform::checkSavable(Path); }),
              createMessage(c.saveReason));

    EXPECT_EQ(fs::symlink_status(file).type(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(drive_.installed("")), fs::directory_iterator()),
              1)
        << "no temporary file, nothing made beside it";
    for (const auto& entry : fs::directory_iterator(beside_)) {
        if (entry.is_regular_file()) {
            EXPECT_NE(readHost(entry.path()), "new") << entry.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialDataFile,
    testing::Values(
        SpecialCase{"NamedPipe",
                    [](const fs::path& file, const fs::path&) {
                        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                    },
                    "Is a named pipe", "Is a named pipe"},
        SpecialCase{"LinkToANamedPipe",
                    [](const fs::path& file, const fs::path& beside) {
                        ASSERT_EQ(::mkfifo((beside / "pipe").c_str(), 0600), 0);
                        fs::create_symlink(beside / "pipe", file);
                    },
                    "Is a named pipe", "Is a named pipe"},
        SpecialCase{"Socket", [](const fs::path& file, const fs::path&) { makeDeadSocket(file); },
                    "Is a socket", "Is a socket"},
        SpecialCase{
            "LinkToADevice",
            [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/zero", file); },
            "Is a device", "Is a device"},
        SpecialCase{
            "LinkToAFolder",
            [](const fs::path& file, const fs::path& beside) { fs::create_symlink(beside, file); },
            "Is a directory", "Is a directory"},
        SpecialCase{"LinkToAMissingFile",
                    [](const fs::path& file, const fs::path& beside) {
                        fs::create_symlink(beside / "missing.his", file);
                    },
                    "No such file or directory", "Is a symbolic link to a missing file"},
        SpecialCase{"LinkToAFileOfAnotherUser",
                    [](const fs::path& file, const fs::path& beside) {
                        writeHost(beside / "theirs.his", "0\r\n");
                        ASSERT_EQ(::chown((beside / "theirs.his").c_str(), OtherUser, OtherUser),
                                  0);
                        fs::create_symlink(beside / "theirs.his", file);
                    },
                    "", "Is a symbolic link to a file of another user", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A user who keeps the day history in a synced folder and links it into the installation.
struct LinkCase {
    const char* name;
    // The link's text, for a target "synced/mhf.his" beside drive C:'s installation folder.
    std::function<void(const fs::path& link, const fs::path& target)> make;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkedDataFile : public testing::TestWithParam<LinkCase> {};

TEST_P(LinkedDataFile, IsSavedBesideItsTargetAndStaysALink) {
    TempDriveC drive;
    const fs::path synced = drive.root() / "synced";
    fs::create_directory(synced);
    const fs::path target = synced / "mhf.his";
    writeHost(target, "0\r\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = drive.installed("mhf.his");
    GetParam().make(link, target);
    const fs::path linkText = fs::read_symlink(link);

    EXPECT_EQ(platform::readWholeFile(Path, 4096), "0\r\n");
    EXPECT_NO_THROW(platform::checkSavable(Path));
    platform::writeWholeFile(Path, "1\r\n0:10:00\r\n");

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), linkText);
    EXPECT_EQ(readHost(target), "1\r\n0:10:00\r\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(platform::readWholeFile(Path, 4096), "1\r\n0:10:00\r\n");
    // No temporary file is left in either folder.
    for (const fs::path& folder : {synced, drive.installed("")}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_NE(entry.path().filename().string().rfind(".mhf.his.", 0), 0u) << entry.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedDataFile,
    testing::Values(LinkCase{"Absolute",
                             [](const fs::path& link, const fs::path& target) {
                                 fs::create_symlink(target, link);
                             }},
                    LinkCase{"Relative",
                             [](const fs::path& link, const fs::path&) {
                                 fs::create_symlink("../../../synced/mhf.his", link);
                             }},
                    LinkCase{"ThroughASecondLink",
                             [](const fs::path& link, const fs::path& target) {
                                 fs::create_symlink(target, target.parent_path() / "current.his");
                                 fs::create_symlink(target.parent_path() / "current.his", link);
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// What someone else may have put at a temporary file's name: the save goes on without opening
// it, and leaves it and whatever it leads to alone.
struct TemporaryNameCase {
    const char* name;
    std::function<void(const fs::path& planted, const fs::path& victim)> make;
};

void PrintTo(const TemporaryNameCase& c, std::ostream* out) {
    *out << c.name;
}

class PlantedTemporaryName : public testing::TestWithParam<TemporaryNameCase> {};

TEST_P(PlantedTemporaryName, IsNeitherOpenedNorRemovedNorFollowed) {
    TempDriveC drive;
    drive.write("mhf.his", "old");
    const fs::path victim = drive.root() / "victim.txt";
    writeHost(victim, "victim");
    const fs::path planted = drive.installed(".mhf.his.AbC123");
    GetParam().make(planted, victim);
    const auto kind = fs::symlink_status(planted).type();

    platform::writeWholeFile(Path, "new");

    EXPECT_EQ(drive.read("mhf.his"), "new");
    EXPECT_EQ(fs::symlink_status(planted).type(), kind);
    EXPECT_EQ(readHost(victim), "victim");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlantedTemporaryName,
    testing::Values(TemporaryNameCase{"NamedPipe",
                                      [](const fs::path& planted, const fs::path&) {
                                          ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
                                      }},
                    TemporaryNameCase{"LinkToAnotherFile",
                                      [](const fs::path& planted, const fs::path& victim) {
                                          fs::create_symlink(victim, planted);
                                      }},
                    TemporaryNameCase{"Folder",
                                      [](const fs::path& planted, const fs::path&) {
                                          fs::create_directory(planted);
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds a data file the way a save in progress does, in another thread: locked, then replaced
// by a rename and let go.
class SaveInProgress {
public:
    SaveInProgress(const fs::path& file, std::chrono::milliseconds duration, std::string newContent)
        : file_(file) {
        fd_ = ::open(file.c_str(), O_RDWR);
        ::flock(fd_, LOCK_EX);
        thread_ = std::thread([this, duration, newContent] {
            std::this_thread::sleep_for(duration);
            const fs::path temporary = file_.parent_path() / ".saving";
            writeHost(temporary, newContent);
            fs::rename(temporary, file_);
            ::close(fd_);
        });
    }
    ~SaveInProgress() { thread_.join(); }

private:
    fs::path file_;
    int fd_ = -1;
    std::thread thread_;
};

TEST(ReadDuringASave, AReaderThatWaitsReadsTheNewContent) {
    TempDriveC drive;
    drive.write("mhf.his", "old");
    SaveInProgress save(drive.installed("mhf.his"), std::chrono::milliseconds(200), "new");
    EXPECT_EQ(platform::readWholeFile(Path, 100, std::chrono::seconds(10)), "new");
}

TEST(ReadDuringASave, ASaveThatOutlastsTheWaitMakesTheFileBusy) {
    TempDriveC drive;
    drive.write("mhf.his", "old");
    const int saver = ::open(drive.installed("mhf.his").c_str(), O_RDWR);
    ASSERT_EQ(::flock(saver, LOCK_EX), 0);
    EXPECT_EQ(messageOf<platform::FileOpenError>(
                  [] { platform::readWholeFile(Path, 100, std::chrono::milliseconds(100)); }),
              openMessage("The file is busy: another program is saving it"));
    // Without a wait the timer's own reads fail at once, as before.
    EXPECT_EQ(messageOf<platform::FileOpenError>([] { platform::readWholeFile(Path, 100); }),
              openMessage("Resource temporarily unavailable"));
    ::close(saver);
}

TEST(RelativeDriveC, IsTheFolderOfTheStartWhereverTheProgramGoesLater) {
    TempDriveC drive;
    const fs::path base = drive.root().parent_path();
    const std::string relative = drive.root().filename().string();
    const fs::path elsewhere = drive.installed("");
    {
        WorkingDirectory start(base);
        setenv("VAROZ_DRIVE_C", relative.c_str(), 1);
        EXPECT_EQ(platform::driveCRoot(), drive.root());
    }
    WorkingDirectory later(elsewhere);
    EXPECT_EQ(platform::driveCRoot(), drive.root());
    EXPECT_EQ(platform::hostPath(Path), drive.installed("mhf.his"));
}

TEST(RelativeDriveC, AStartedProgramFindsTheSameFolder) {
    // As "U" starts the uninstaller: from its own folder as working directory, with the
    // timer's environment. A program that writes where it thinks drive C: is stands in for it.
    TempDriveC drive;
    writeHost(drive.installed("Quorp.exe"),
              "#!/bin/sh\nprintf %s \"$VAROZ_DRIVE_C\" > \"$VAROZ_DRIVE_C/seen.txt\"\n");
    fs::permissions(drive.installed("Quorp.exe"), fs::perms::owner_all);
    const fs::path base = drive.root().parent_path();
    WorkingDirectory start(base);
    setenv("VAROZ_DRIVE_C", drive.root().filename().c_str(), 1);

    ASSERT_TRUE(platform::runAndWait("C:\\Program Files\\ZUL\\VAROZ\\Quorp.exe", ""));
    EXPECT_EQ(readHost(drive.root() / "seen.txt"), drive.root().string());
}

} // namespace
