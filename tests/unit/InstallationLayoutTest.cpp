// SPDX-License-Identifier: GPL-3.0-or-later
// The installation folder laid out from an installed tree, as scripts/install (copies) and a
// packaged timer's first start (links) do it: what a new folder holds, what a folder that exists
// but is incomplete gets, that a data file is never written again, that a tree with a file
// missing or a folder that cannot be written ends with a clear error and nothing half made; that
// the user's work is the user's alone, in a new folder and in one laid out before; and how a
// program finds its tree.
#include "installation/InstallationLayout.h"
#include "common/InstallPaths.h"
#include "installation/InstallDirs.h"
#include "installation/PrivateFiles.h"
#include "platform/Errors.h"
#include "platform/ProgramLog.h"
#include "support/DayFiles.h"
#include "support/PlainUser.h"
#include "support/TempTree.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using installation::Placement;
using testing_support::folderListing;
using testing_support::messageOf;
using testing_support::readHost;
using testing_support::TempDriveC;
using testing_support::TempTree;

namespace fs = std::filesystem;

const char* const SoundNames[] = {"msetv.wav", "msptv.wav", "msond.wav", "gm.wav", "gd.wav",
                                  "ge.wav",    "gn.wav",    "bf.wav",    "d.wav",  "s.wav"};
const char* const DataFiles[] = {"mcfft.his", "mhf.his", "mhfai.his", "mofft.opt"};

std::string nameOf(Placement placement) {
    return placement == Placement::Links ? "Links" : "Copies";
}

class Layout : public testing::Test {
protected:
    TempTree tree;
    TempDriveC drive;
    testing_support::FixedClock clock{{2026, 12, 15, 8, 0, 0, 0}};

    fs::path folder() const { return drive.installed(""); }

    // The file of the folder and the tree's file it comes from.
    std::vector<std::pair<std::string, fs::path>> pieces() const {
        std::vector<std::pair<std::string, fs::path>> all;
        for (const char* sound : SoundNames)
            all.emplace_back(sound, tree.tree().sound(sound));
        all.emplace_back("ReadMe.txt", tree.tree().readMe());
        all.emplace_back("varoz-report", tree.tree().reportProgram());
        all.emplace_back("Quorp.exe", tree.tree().uninstallerProgram());
        all.emplace_back("VAROZ.exe", tree.tree().timerProgram());
        return all;
    }

    void expectPiecesPlaced(Placement placement) const {
        for (const auto& [name, source] : pieces()) {
            SCOPED_TRACE(name);
            const fs::path placed = drive.installed(name);
            if (placement == Placement::Links) {
                ASSERT_TRUE(fs::is_symlink(placed));
                EXPECT_EQ(fs::read_symlink(placed), source);
            } else {
                ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(placed)));
                EXPECT_EQ(readHost(placed), readHost(source));
                EXPECT_EQ(fs::status(placed).permissions() & fs::perms::owner_exec,
                          fs::status(source).permissions() & fs::perms::owner_exec);
            }
        }
    }
};

class NewFolder : public Layout, public testing::WithParamInterface<Placement> {};

TEST_P(NewFolder, HoldsTheProgramsSoundsReadMeAndFirstDataFiles) {
    fs::remove_all(folder());
    const installation::LayoutResult result = installation::layOut(tree.tree(), GetParam());
    EXPECT_TRUE(result.newInstallation);
    expectPiecesPlaced(GetParam());
    // What the timer needs to start: a day history and template with room for a day's
    // sessions, an empty all-time history, and the settings stored today.
    std::string history = "0\r\n";
    for (int i = 0; i < 216; ++i)
        history += "\r\n";
    for (const char* name : {"mcfft.his", "mhf.his", "mhfai.his"})
        EXPECT_EQ(drive.read(name), history) << name;
    EXPECT_EQ(drive.read("mofft.opt"), testing_support::settingsFile("15.12.2026"));
    // The user's work, whatever the umask: no one else may read it.
    for (const char* name : DataFiles)
        EXPECT_EQ(fs::status(drive.installed(name)).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << name;
    // Only these: nothing of the access password, no temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()),
              static_cast<long>(pieces().size() + std::size(DataFiles)));
}

INSTANTIATE_TEST_SUITE_P(Placements, NewFolder,
                         testing::Values(Placement::Links, Placement::Copies),
                         [](const auto& info) { return nameOf(info.param); });

// A folder that exists but is incomplete, and what a layout of it must do.
struct IncompleteCase {
    const char* name;
    Placement placement;
    // Makes the folder as the case has it, from a complete layout.
    std::function<void(const TempDriveC&)> damage;
    bool newInstallation;
    // A file that must be as the case left it, and its bytes.
    const char* kept = nullptr;
    const char* keptBytes = nullptr;
};

void writeDataFiles(const TempDriveC& drive) {
    drive.write("mcfft.his", "template\r\n");
    drive.write("mhf.his", "3\r\n1:00:00\r\n2:00:00\r\n3:00:00\r\n");
    drive.write("mhfai.his", "1\r\n14.12.2026  -  8:00:00\r\n");
    drive.write("mofft.opt", testing_support::settingsFile("14.12.2026", "0:45:00"));
}

class IncompleteFolder : public Layout, public testing::WithParamInterface<IncompleteCase> {};

TEST_P(IncompleteFolder, GetsWhatIsMissingAndKeepsWhatIsThere) {
    const IncompleteCase& c = GetParam();
    installation::layOut(tree.tree(), c.placement);
    writeDataFiles(drive);
    c.damage(drive);
    std::map<std::string, std::string> dataBefore;
    for (const char* name : DataFiles)
        dataBefore[name] = drive.read(name);

    const installation::LayoutResult result = installation::layOut(tree.tree(), c.placement);

    EXPECT_EQ(result.newInstallation, c.newInstallation);
    for (const char* name : DataFiles)
        EXPECT_EQ(drive.read(name), dataBefore[name]) << name << " was written again";
    if (c.kept) {
        EXPECT_EQ(drive.read(c.kept), c.keptBytes);
        EXPECT_FALSE(fs::is_symlink(drive.installed(c.kept)));
    } else {
        expectPiecesPlaced(c.placement);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncompleteFolder,
    testing::Values(
        IncompleteCase{"OnlyDataFilesLeft", Placement::Links,
                       [](const TempDriveC& drive) {
                           for (const std::string_view path : common::install::RemovalList) {
                               const std::string_view name = path.substr(path.rfind('\\') + 1);
                               if (name != "mhf.his" && name != "mhfai.his" &&
                                   name != "mofft.opt" && name != "mcfft.his")
                                   fs::remove(drive.installed(name));
                           }
                       },
                       true},
        IncompleteCase{"OneSoundMissing", Placement::Links,
                       [](const TempDriveC& drive) { fs::remove(drive.installed("gm.wav")); },
                       false},
        IncompleteCase{"LinkToAnotherTree", Placement::Links,
                       [](const TempDriveC& drive) {
                           fs::remove(drive.installed("VAROZ.exe"));
                           fs::create_symlink("/nonexistent/bin/varoz",
                                              drive.installed("VAROZ.exe"));
                       },
                       false},
        IncompleteCase{"CopyLeftByAnEarlierInstallKept", Placement::Links,
                       [](const TempDriveC& drive) {
                           fs::remove(drive.installed("VAROZ.exe"));
                           drive.write("VAROZ.exe", "an earlier copy");
                       },
                       false, "VAROZ.exe", "an earlier copy"},
        IncompleteCase{"CopiesReplaceEveryProgram", Placement::Copies,
                       [](const TempDriveC& drive) {
                           drive.write("VAROZ.exe", "an earlier copy");
                           fs::remove(drive.installed("ReadMe.txt"));
                       },
                       false},
        IncompleteCase{"CopiesOverLinks", Placement::Copies,
                       [](const TempDriveC& drive) {
                           fs::remove(drive.installed("Quorp.exe"));
                           fs::create_symlink("/nonexistent/Quorp", drive.installed("Quorp.exe"));
                       },
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// A data file lost from an installation that has its timer is not made again, by either
// placement (scripts/install's copies, a packaged timer's links): settings made anew would carry
// today's date over an earlier day's history. The timer's start-up names the missing file.
class LostDataFile : public Layout,
                     public testing::WithParamInterface<std::tuple<const char*, Placement>> {};

TEST_P(LostDataFile, IsNotMadeAgain) {
    const auto [lost, placement] = GetParam();
    installation::layOut(tree.tree(), placement);
    writeDataFiles(drive);
    fs::remove(drive.installed(lost));
    std::map<std::string, std::string> dataBefore;
    for (const char* name : DataFiles)
        dataBefore[name] = drive.read(name);

    clock.set({2026, 12, 16, 8, 0, 0, 0});
    EXPECT_FALSE(installation::layOut(tree.tree(), placement).newInstallation);
    EXPECT_FALSE(fs::exists(fs::symlink_status(drive.installed(lost))));
    for (const char* name : DataFiles)
        EXPECT_EQ(drive.read(name), dataBefore[name]) << name;
    expectPiecesPlaced(placement);
}

INSTANTIATE_TEST_SUITE_P(Files, LostDataFile,
                         testing::Combine(testing::ValuesIn(DataFiles),
                                          testing::Values(Placement::Links, Placement::Copies)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             name = name.substr(0, name.find('.')) +
                                    (name.ends_with(".opt") ? "Opt" : "His");
                             return name + nameOf(std::get<1>(info.param));
                         });

TEST_F(Layout, DataFileThatAppearsIsNeverReplacedEvenIfEmpty) {
    drive.write("mhf.his", "");
    installation::layOut(tree.tree(), Placement::Links);
    EXPECT_EQ(drive.read("mhf.his"), "");
}

TEST_F(Layout, FileMissingFromTheTreeStopsBeforeAnythingIsMade) {
    fs::remove_all(folder());
    const fs::path missing = tree.tree().sound("gn.wav");
    fs::remove(missing);
    EXPECT_EQ(messageOf<platform::FileOpenError>(
                  [&] { installation::layOut(tree.tree(), Placement::Links); }),
              "Cannot open file \"" + missing.string() + "\". No such file or directory");
    EXPECT_FALSE(fs::exists(folder()));
}

// A folder that cannot be written: the first file it would make is named with the system's
// reason, and the folder is as it was, without even a temporary file.
struct ReadOnlyCase {
    const char* name;
    Placement placement;
    // The folder made read-only holds the data files (true) or is empty (false).
    bool withDataFiles;
    const char* firstRefused;
};

class ReadOnlyFolder : public Layout, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyFolder, RefusesWithTheReasonAndMakesNothing) {
    const ReadOnlyCase& c = GetParam();
    if (c.withDataFiles)
        writeDataFiles(drive);
    const std::string before = folderListing(folder());
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    testing_support::PlainUser plainUser;
    EXPECT_EQ(messageOf<platform::FileCreateError>(
                  [&] { installation::layOut(tree.tree(), c.placement); }),
              std::string("Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\") + c.firstRefused +
                  "\". Permission denied");
    EXPECT_EQ(folderListing(folder()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyFolder,
    testing::Values(ReadOnlyCase{"EmptyWithLinks", Placement::Links, false, "mcfft.his"},
                    ReadOnlyCase{"EmptyWithCopies", Placement::Copies, false, "mcfft.his"},
                    ReadOnlyCase{"DataFilesOnlyWithLinks", Placement::Links, true, "msetv.wav"},
                    ReadOnlyCase{"DataFilesOnlyWithCopies", Placement::Copies, true, "msetv.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layout, FolderThatCannotBeMadeIsNamed) {
    fs::remove_all(folder());
    const fs::path zul = drive.root() / "Program Files" / "ZUL";
    fs::permissions(zul, fs::perms::owner_read | fs::perms::owner_exec);
    {
        testing_support::PlainUser plainUser;
        EXPECT_EQ(messageOf<platform::FileCreateError>(
                      [&] { installation::layOut(tree.tree(), Placement::Links); }),
                  "Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\". Permission denied");
    }
    EXPECT_TRUE(fs::is_empty(zul));
    fs::permissions(zul, fs::perms::owner_all);
}

TEST_F(Layout, CompleteReadOnlyFolderNeedsNoWrite) {
    installation::layOut(tree.tree(), Placement::Links);
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    testing_support::PlainUser plainUser;
    EXPECT_FALSE(installation::layOut(tree.tree(), Placement::Links).newInstallation);
}

constexpr fs::perms Private = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms Shared = Private | fs::perms::group_read | fs::perms::others_read;

// An installation laid out before its files were private (umask 022 made them 0644), tightened
// at the timer's start.
class LooseInstallation : public Layout {
protected:
    LooseInstallation() {
        installation::layOut(tree.tree(), Placement::Copies);
        drive.write("access.hash", "hash\n");
        drive.write("mhf.his.2026-12-14-1800.recovered", "1\r\n0:10:00\r\n");
        fs::create_directories(platform::logFile().parent_path());
        std::ofstream(platform::logFile()) << "== started by scripts/run\n";
        for (const char* name : {"mcfft.his", "mhf.his", "mhfai.his", "mofft.opt", "access.hash",
                                 "mhf.his.2026-12-14-1800.recovered"})
            fs::permissions(drive.installed(name), Shared);
        fs::permissions(platform::logFile(), Shared);
    }

    std::string log() const { return readHost(platform::logFile()); }

    testing_support::ScopedVariable state{"XDG_STATE_HOME", (drive.root() / "state").string()};
};

TEST_F(LooseInstallation, IsTightenedOnceWithALogLine) {
    const std::vector<std::string> tightened = installation::keepFilesPrivate();
    EXPECT_EQ(tightened, (std::vector<std::string>{
                             "mhf.his", "mhfai.his", "mofft.opt", "mcfft.his", "access.hash",
                             "mhf.his.2026-12-14-1800.recovered", "varoz.log"}));
    for (const char* name : {"mcfft.his", "mhf.his", "mhfai.his", "mofft.opt", "access.hash",
                             "mhf.his.2026-12-14-1800.recovered"})
        EXPECT_EQ(fs::status(drive.installed(name)).permissions() & fs::perms::all, Private)
            << name;
    EXPECT_EQ(fs::status(platform::logFile()).permissions() & fs::perms::all, Private);
    // What the installation shares stays shared: the programs, sounds and ReadMe.txt.
    EXPECT_EQ(fs::status(drive.installed("ReadMe.txt")).permissions() & fs::perms::others_read,
              fs::perms::others_read);
    EXPECT_EQ(log(), "== started by scripts/run\n"
                     "2026-12-15 08:00:00 VAROZ: mhf.his, mhfai.his, mofft.opt, mcfft.his, "
                     "access.hash, mhf.his.2026-12-14-1800.recovered and varoz.log were readable "
                     "by other users; now only this user may read or write them (mode 0600).\n");
    EXPECT_EQ(drive.read("mhf.his.2026-12-14-1800.recovered"), "1\r\n0:10:00\r\n");

    // Once: the next start finds nothing to tighten and says nothing.
    EXPECT_TRUE(installation::keepFilesPrivate().empty());
    const std::string after = log();
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2);
}

// What is not the user's own regular file is not changed: a data file kept by a link in another
// folder has that file tightened, but a log that is a link, or another user's file, is left.
TEST_F(LooseInstallation, ChangesOnlyTheUsersOwnFiles) {
    const fs::path synced = drive.root() / "synced-mhfai.his";
    fs::rename(drive.installed("mhfai.his"), synced);
    fs::create_symlink(synced, drive.installed("mhfai.his"));
    const fs::path thesis = drive.root() / "thesis.txt";
    std::ofstream(thesis) << "thesis\n";
    fs::permissions(thesis, Shared);
    fs::remove(platform::logFile());
    fs::create_symlink(thesis, platform::logFile());

    const std::vector<std::string> tightened = installation::keepFilesPrivate();
    EXPECT_NE(std::find(tightened.begin(), tightened.end(), "mhfai.his"), tightened.end());
    EXPECT_EQ(fs::status(synced).permissions() & fs::perms::all, Private);
    EXPECT_EQ(std::find(tightened.begin(), tightened.end(), "varoz.log"), tightened.end());
    EXPECT_EQ(fs::status(thesis).permissions() & fs::perms::all, Shared)
        << "the log's link is never followed";
    EXPECT_EQ(readHost(thesis), "thesis\n");
}

TEST_F(LooseInstallation, LeavesAnotherUsersFileAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::chown(drive.installed("mofft.opt").c_str(), 65534, 65534), 0);
    const std::vector<std::string> tightened = installation::keepFilesPrivate();
    EXPECT_EQ(std::find(tightened.begin(), tightened.end(), "mofft.opt"), tightened.end());
    EXPECT_EQ(fs::status(drive.installed("mofft.opt")).permissions() & fs::perms::all, Shared);
}

// How a program finds the tree it came with.
struct TreeCase {
    const char* name;
    installation::InstalledTree::Place place;
    // Where the program is, in the test's tree; an empty path for none.
    std::function<fs::path(const TempTree&)> program;
    bool found;
};

class TreeOfAProgram : public testing::TestWithParam<TreeCase> {
protected:
    TempTree tree;
};

TEST_P(TreeOfAProgram, IsFoundFromItsPlace) {
    const TreeCase& c = GetParam();
    const auto found = installation::InstalledTree::around(c.program(tree), c.place);
    ASSERT_EQ(found.has_value(), c.found);
    if (found) {
        EXPECT_EQ(found->prefix(), tree.prefix());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TreeOfAProgram,
    testing::Values(
        TreeCase{"TimerInTheProgramsFolder", installation::InstalledTree::Place::Programs,
                 [](const TempTree& t) { return t.tree().timerProgram(); }, true},
        TreeCase{"HelperInItsFolder", installation::InstalledTree::Place::Helpers,
                 [](const TempTree& t) { return t.tree().uninstallerProgram(); }, true},
        TreeCase{"CopyInTheInstallationFolder", installation::InstalledTree::Place::Programs,
                 [](const TempTree& t) {
                     return t.prefix() / "drive_c" / "Program Files" / "ZUL" / "VAROZ" /
                            "VAROZ.exe";
                 },
                 false},
        TreeCase{"BuildFolder", installation::InstalledTree::Place::Programs,
                 [](const TempTree& t) { return t.prefix() / "build" / "timer" / "timer"; }, false},
        TreeCase{"Unknown", installation::InstalledTree::Place::Programs,
                 [](const TempTree&) { return fs::path(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
