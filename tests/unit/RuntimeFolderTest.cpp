// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs of a user meet when the runtime folder cannot be trusted: another user's
// folder, one open to everyone, one too deep for a socket's address, or a place that someone
// else took first. A place that is not the user's own is passed over for the next, the last in
// the user's home, so that the timer starts; every program of the user finds the same private
// folder, and one that takes a place freed later still finds the timer that went on: never two
// timers. Where no place is the user's, or the lock is planted, none runs as the only one.
#include "platform/RequestClient.h"
#include "platform/RequestServer.h"
#include "platform/SingleInstanceLock.h"
#include "support/TestSupport.h"
#include "unit/EndpointTarget.h"
#include "unit/EndpointTesting.h"
#include "unit/PrivateRuntimeDir.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using endpoint_testing::EndpointTarget;
using endpoint_testing::postQuit;
using endpoint_testing::PrivateRuntimeDir;
using endpoint_testing::QuitLine;
using endpoint_testing::Taken;
using endpoint_testing::Title;
using testing_support::ScopedVariable;
using testing_support::writeHost;

// A user id that is not the test's: nobody.
constexpr uid_t OtherUser = 65534;

std::string hostName() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// A runtime folder, a temporary folder and a home of the test's own; XDG_RUNTIME_DIR, TMPDIR
// and HOME point at them.
struct Places {
    fs::path runtime;
    fs::path temporary;
    fs::path home;
    // Where the programs go when the runtime folder is not to be trusted.
    fs::path fallback() const { return temporary / ("zul-" + std::to_string(::getuid())); }
    // The last place, when the fallback is not the user's either.
    fs::path homePlace() const { return home / ".local/state/ZUL" / ("run-" + hostName()); }
};

struct FolderCase {
    const char* name;
    // Makes the places hostile in the case's way.
    std::function<void(const Places& places)> make;
    // The folder of the endpoints, when the programs can use one.
    std::function<fs::path(const Places& places)> folder;
    // Otherwise the failure: the message with the places' paths.
    std::function<std::string(const Places& places)> failure;
    bool needsRoot = false;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileRuntimeFolder : public testing::Test {
protected:
    PrivateRuntimeDir runtime;
    QTemporaryDir temporary_;
    // In /tmp, so that the home's place is short enough for a socket's address whatever TMPDIR
    // the tests run with, as a user's home is.
    QTemporaryDir home_{QStringLiteral("/tmp/varoz-home-XXXXXX")};
    ScopedVariable tmpdir_{"TMPDIR", temporary_.path().toStdString()};
    ScopedVariable homeVariable_{"HOME", home_.path().toStdString()};
    Places places{std::getenv("XDG_RUNTIME_DIR"), temporary_.path().toStdString(),
                  home_.path().toStdString()};
};

class HostilePlace : public HostileRuntimeFolder, public testing::WithParamInterface<FolderCase> {};

TEST_P(HostilePlace, LeavesOneProgramOfTheTitleOrNone) {
    const FolderCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder or file of another user";
    c.make(places);

    platform::SingleInstanceLock first(Title);
    if (c.folder) {
        ASSERT_FALSE(first.failure()) << first.failure()->what();
        ASSERT_TRUE(first.held());
        platform::RequestServer server(Title);
        ASSERT_TRUE(server.isListening());
        const fs::path folder = c.folder(places);
        EXPECT_EQ(server.socketPath().parent_path(), folder);
        EXPECT_EQ(fs::symlink_status(folder).permissions(), fs::perms::owner_all);
        EXPECT_TRUE(fs::is_regular_file(folder / "VAROZ.lock"));
        // Another program of the user, started now, finds the same folder: the title is held
        // and a request reaches the holder.
        EndpointTarget second(Title, EndpointTarget::Copies::OnlyOne);
        EXPECT_TRUE(second.foundAnother());
        const Taken taken(server);
        ASSERT_TRUE(postQuit());
        EXPECT_TRUE(taken.waitForQuits());
    } else {
        ASSERT_TRUE(first.failure());
        EXPECT_EQ(first.failure()->what(), c.failure(places));
        EXPECT_FALSE(first.held());
        EXPECT_FALSE(first.anotherRunning());
        platform::SingleInstanceLock second(Title);
        EXPECT_TRUE(second.failure());
        EXPECT_FALSE(second.held());
        EXPECT_FALSE(postQuit());
    }
}

// A folder of the test's own whose path is long, owned by the user with mode 0700.
fs::path deepFolder(const fs::path& base, std::size_t length) {
    fs::path folder = base;
    while (folder.native().size() < length)
        folder /= std::string(std::min<std::size_t>(40, length - folder.native().size()), 'd');
    fs::create_directories(folder);
    for (fs::path each = folder; each != base; each = each.parent_path())
        fs::permissions(each, fs::perms::owner_all);
    return folder;
}

std::string folderFailure(const fs::path& folder, const char* reason) {
    return "Cannot use folder \"" + folder.string() + "\". " + reason;
}

std::string lockFailure(const Places& places, const char* reason) {
    return "Cannot open file \"" + (places.runtime / "ZUL" / "VAROZ.lock").string() + "\". " +
           reason;
}

// The folder of the endpoints in the runtime folder, made as the programs make it.
fs::path ownEndpoints(const Places& places) {
    fs::create_directory(places.runtime / "ZUL");
    fs::permissions(places.runtime / "ZUL", fs::perms::owner_all);
    return places.runtime / "ZUL";
}

// The fallback taken by another user first.
void fallbackOfAnotherUser(const Places& p) {
    unsetenv("XDG_RUNTIME_DIR");
    fs::create_directory(p.fallback());
    fs::permissions(p.fallback(), fs::perms::owner_all);
    ASSERT_EQ(::chown(p.fallback().c_str(), OtherUser, OtherUser), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, HostilePlace,
    testing::Values(
        FolderCase{"OwnRuntimeFolder",
                   [](const Places&) {},
                   [](const Places& p) { return p.runtime / "ZUL"; },
                   {}},
        FolderCase{"NoRuntimeFolder",
                   [](const Places&) { unsetenv("XDG_RUNTIME_DIR"); },
                   [](const Places& p) { return p.fallback(); },
                   {}},
        FolderCase{"RuntimeFolderOpenToEveryone",
                   [](const Places& p) {
                       fs::permissions(p.runtime, fs::perms::all | fs::perms::sticky_bit);
                   },
                   [](const Places& p) { return p.fallback(); },
                   {}},
        FolderCase{
            "RuntimeFolderOfAnotherUser",
            [](const Places& p) { ASSERT_EQ(::chown(p.runtime.c_str(), OtherUser, OtherUser), 0); },
            [](const Places& p) { return p.fallback(); },
            {},
            true},
        FolderCase{"RuntimeFolderTooDeepForASocket",
                   [](const Places& p) {
                       setenv("XDG_RUNTIME_DIR", deepFolder(p.runtime, 90).c_str(), 1);
                   },
                   [](const Places& p) { return p.fallback(); },
                   {}},
        FolderCase{"OwnFallbackOpenToOthers",
                   [](const Places& p) {
                       unsetenv("XDG_RUNTIME_DIR");
                       fs::create_directory(p.fallback());
                       fs::permissions(p.fallback(), fs::perms::all);
                   },
                   [](const Places& p) { return p.fallback(); },
                   {}},
        FolderCase{"FallbackMadeByAnotherUser",
                   fallbackOfAnotherUser,
                   [](const Places& p) { return p.homePlace(); },
                   {},
                   true},
        FolderCase{"FallbackIsALink",
                   [](const Places& p) {
                       unsetenv("XDG_RUNTIME_DIR");
                       fs::create_directory(p.temporary / "elsewhere");
                       fs::permissions(p.temporary / "elsewhere", fs::perms::owner_all);
                       fs::create_directory_symlink(p.temporary / "elsewhere", p.fallback());
                   },
                   [](const Places& p) { return p.homePlace(); },
                   {}},
        FolderCase{"FallbackIsAFile",
                   [](const Places& p) {
                       unsetenv("XDG_RUNTIME_DIR");
                       writeHost(p.fallback(), "");
                   },
                   [](const Places& p) { return p.homePlace(); },
                   {}},
        FolderCase{"NoPlaceIsTheUsers",
                   [](const Places& p) {
                       unsetenv("XDG_RUNTIME_DIR");
                       writeHost(p.fallback(), "");
                       fs::create_directories(p.homePlace().parent_path());
                       writeHost(p.homePlace(), "");
                   },
                   {},
                   [](const Places& p) { return folderFailure(p.homePlace(), "Not a directory"); }},
        FolderCase{"LockIsALink",
                   [](const Places& p) {
                       writeHost(p.runtime / "lock", "");
                       fs::create_symlink(p.runtime / "lock", ownEndpoints(p) / "VAROZ.lock");
                   },
                   {},
                   [](const Places& p) { return lockFailure(p, "Is a symbolic link"); }},
        FolderCase{"LockIsANamedPipe",
                   [](const Places& p) {
                       ASSERT_EQ(::mkfifo((ownEndpoints(p) / "VAROZ.lock").c_str(), 0600), 0);
                   },
                   {},
                   [](const Places& p) { return lockFailure(p, "Is a named pipe"); }},
        FolderCase{"LockOfAnotherUser",
                   [](const Places& p) {
                       const fs::path lock = ownEndpoints(p) / "VAROZ.lock";
                       writeHost(lock, "");
                       ASSERT_EQ(::chown(lock.c_str(), OtherUser, OtherUser), 0);
                   },
                   {},
                   [](const Places& p) { return lockFailure(p, "Owned by another user"); },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileRuntimeFolder, NothingIsPutWhereAPlantedLinkLeads) {
    unsetenv("XDG_RUNTIME_DIR");
    fs::create_directory(places.temporary / "elsewhere");
    fs::permissions(places.temporary / "elsewhere", fs::perms::owner_all);
    fs::create_directory_symlink(places.temporary / "elsewhere", places.fallback());
    platform::SingleInstanceLock lock(Title);
    platform::RequestServer server(Title);
    ASSERT_TRUE(lock.held() && server.isListening());
    EXPECT_TRUE(fs::is_empty(places.temporary / "elsewhere"));
}

// A place that was passed over and is then freed (another user removes what was there): a
// program started later takes it, and still finds the timer that went on to a later place.
// Here the user's own file stands in for what the other user left, which only root could make.
TEST_F(HostileRuntimeFolder, AProgramInAPlaceFreedLaterStillFindsTheTimerInTheNext) {
    unsetenv("XDG_RUNTIME_DIR");
    writeHost(places.fallback(), "");
    platform::SingleInstanceLock first(Title);
    ASSERT_TRUE(first.held());
    platform::RequestServer server(Title);
    ASSERT_EQ(server.socketPath().parent_path(), places.homePlace());
    const Taken taken(server);

    fs::remove(places.fallback());
    EndpointTarget second(Title, EndpointTarget::Copies::OnlyOne);
    EXPECT_TRUE(second.foundAnother());
    EXPECT_TRUE(fs::is_directory(places.fallback())) << "the freed place was not taken";
    // The uninstaller and the command line look in every place of the user's own.
    ASSERT_TRUE(postQuit());
    EXPECT_TRUE(taken.waitForQuits());
}

} // namespace
