#include "platform/QuitEndpoint.h"
#include "PrivateRuntimeDir.h"
#include "QuitTarget.h"
#include "TestSupport.h"
#include "platform/RunAndWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using quit_testing::PrivateRuntimeDir;
using quit_testing::QuitTarget;
using Copies = platform::QuitEndpoint::Copies;

const QString Title = QStringLiteral("VAROZ");

// A socket file nobody listens on, as a killed program leaves it.
void makeDeadSocket(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// A process id that belonged to a process that has ended.
pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class QuitRequest : public testing::Test {
protected:
    PrivateRuntimeDir runtime;
};

TEST_F(QuitRequest, EndsARunningProgramWithTheTitle) {
    QuitTarget target(Title);
    ASSERT_TRUE(target.ready());
    EXPECT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(target.endsAfterQuit());
}

TEST_F(QuitRequest, FindsNothingWithoutAProgramOfThatTitle) {
    QuitTarget other(QStringLiteral("VAROZX"));
    ASSERT_TRUE(other.ready());
    EXPECT_FALSE(platform::postQuitRequest(Title));
    EXPECT_TRUE(other.running());
}

TEST_F(QuitRequest, OneRequestEndsOneOfTwoPrograms) {
    QuitTarget first(Title);
    QuitTarget second(Title);
    ASSERT_TRUE(first.ready() && second.ready());

    ASSERT_TRUE(platform::postQuitRequest(Title));
    QuitTarget* ended = QuitTarget::firstToEnd(first, second);
    ASSERT_NE(ended, nullptr);
    EXPECT_TRUE(ended->endsAfterQuit());
    QuitTarget& other = ended == &first ? second : first;
    EXPECT_TRUE(other.running());

    ASSERT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(other.endsAfterQuit());
}

TEST_F(QuitRequest, SkipsAndRemovesTheSocketOfAKilledProgram) {
    QuitTarget killed(Title);
    ASSERT_TRUE(killed.ready());
    const std::filesystem::path left =
        runtime.endpoints() / ("VAROZ." + std::to_string(killed.pid()));
    killed.kill();
    ASSERT_TRUE(std::filesystem::is_socket(left));

    EXPECT_FALSE(platform::postQuitRequest(Title));
    EXPECT_FALSE(std::filesystem::exists(left));
}

TEST_F(QuitRequest, SkipsDeadSocketsAndReachesTheLiveProgram) {
    // Dead sockets of an ended process and of a live one (this test), whichever way the names
    // sort against the live program's.
    const auto endedSocket = runtime.endpoints() / ("VAROZ." + std::to_string(endedProcessId()));
    const auto ownDeadSocket =
        runtime.endpoints() / ("VAROZ." + std::to_string(::getpid()) + "-99");
    makeDeadSocket(endedSocket);
    makeDeadSocket(ownDeadSocket);
    QuitTarget target(Title);
    ASSERT_TRUE(target.ready());

    EXPECT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(target.endsAfterQuit());
    // A dead socket of a process that still runs is not removed: its name may be taken again.
    EXPECT_TRUE(std::filesystem::exists(ownDeadSocket));
}

// Connects to an endpoint as a client of the same user would; -1 when it cannot.
int connectTo(const std::filesystem::path& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool send(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// The signals of one endpoint, counted.
struct Requests {
    explicit Requests(platform::QuitEndpoint& endpoint)
        : quits(&endpoint, &platform::QuitEndpoint::quitRequested),
          raises(&endpoint, &platform::QuitEndpoint::raiseRequested) {}
    QSignalSpy quits;
    QSignalSpy raises;
};

struct PostCase {
    const char* name;
    bool (*post)(const QString&);
    int quits;
    int raises;
};

void PrintTo(const PostCase& c, std::ostream* out) {
    *out << c.name;
}

class PostedRequest : public QuitRequest, public testing::WithParamInterface<PostCase> {};

TEST_P(PostedRequest, ArrivesThroughTheEventLoopAsItsOwnSignal) {
    const PostCase& c = GetParam();
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    Requests requests(endpoint);

    ASSERT_TRUE(c.post(Title));
    QSignalSpy& expected = c.quits > 0 ? requests.quits : requests.raises;
    EXPECT_TRUE(expected.wait(20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.quits.count(), c.quits);
    EXPECT_EQ(requests.raises.count(), c.raises);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PostedRequest,
                         testing::Values(PostCase{"Quit", &platform::postQuitRequest, 1, 0},
                                         PostCase{"Raise", &platform::postRaiseRequest, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuitRequest, RaiseReachesAProgramInAnotherProcessWithoutEndingIt) {
    QuitTarget target(Title);
    ASSERT_TRUE(target.ready());
    ASSERT_TRUE(platform::postRaiseRequest(Title));
    EXPECT_EQ(target.raisesTaken(), 1);
    EXPECT_TRUE(target.running());
}

TEST_F(QuitRequest, PostedDuringABlockingWaitAreTakenRightAfterItInTheirOrder) {
    // As the timer does it: start a program that posts a request, wait for it with the event
    // loop blocked, then take what came meanwhile before anything else runs.
    testing_support::TempDriveC drive;
    std::filesystem::create_symlink(quit_testing::quitTargetProgram().toStdString(),
                                    drive.installed("Quorp.exe"));
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    Requests requests(endpoint);
    std::vector<std::string> order;
    QObject::connect(&endpoint, &platform::QuitEndpoint::raiseRequested,
                     [&] { order.push_back("raise"); });
    QObject::connect(&endpoint, &platform::QuitEndpoint::quitRequested,
                     [&] { order.push_back("quit"); });

    const std::string uninstaller = "C:\\Program Files\\ZUL\\VAROZ\\Quorp.exe";
    ASSERT_TRUE(platform::runAndWait(uninstaller, "raise VAROZ"));
    EXPECT_FALSE(endpoint.takePendingRequest()) << "a raise request is no quit request";
    EXPECT_EQ(requests.raises.count(), 1);

    ASSERT_TRUE(platform::runAndWait(uninstaller, "raise VAROZ"));
    ASSERT_TRUE(platform::runAndWait(uninstaller, "post VAROZ"));
    EXPECT_EQ(requests.quits.count(), 0);
    EXPECT_TRUE(endpoint.takePendingRequest());
    EXPECT_EQ(order, (std::vector<std::string>{"raise", "raise", "quit"}));
    EXPECT_FALSE(endpoint.takePendingRequest());
    EXPECT_EQ(requests.quits.count(), 1);
}

TEST_F(QuitRequest, LineSentAfterTheConnectionWasTakenArrivesToo) {
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    Requests requests(endpoint);
    const int fd = connectTo(endpoint.socketPath());
    ASSERT_GE(fd, 0);
    // The endpoint takes the connection while nothing has been sent yet.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(endpoint.takePendingRequest());

    ASSERT_TRUE(send(fd, "qu"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(send(fd, "it\n"));
    EXPECT_TRUE(requests.quits.wait(20000));
    ::close(fd);
}

TEST_F(QuitRequest, NothingPendingAfterAWaitWithoutRequest) {
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    Requests requests(endpoint);
    EXPECT_FALSE(endpoint.takePendingRequest());
    EXPECT_EQ(requests.quits.count() + requests.raises.count(), 0);
}

TEST_F(QuitRequest, ClosedEndpointLeavesNoSocketBehind) {
    std::filesystem::path socket;
    {
        platform::QuitEndpoint endpoint(Title);
        ASSERT_TRUE(endpoint.isListening());
        socket = endpoint.socketPath();
        EXPECT_TRUE(std::filesystem::is_socket(socket));
        EXPECT_EQ(std::filesystem::status(socket.parent_path()).permissions(),
                  std::filesystem::perms::owner_all);
    }
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(platform::postQuitRequest(Title));
}

// What a client may send on one connection, and the requests the endpoint takes from it.
struct TalkCase {
    const char* name;
    std::string bytes;
    int quits;
    int raises;
};

void PrintTo(const TalkCase& c, std::ostream* out) {
    *out << c.name;
}

class Talk : public QuitRequest, public testing::WithParamInterface<TalkCase> {};

TEST_P(Talk, OnlyAWholeFirstLineIsARequest) {
    const TalkCase& c = GetParam();
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    Requests requests(endpoint);
    const int fd = connectTo(endpoint.socketPath());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send(fd, c.bytes));
    ::close(fd);

    EXPECT_EQ(endpoint.takePendingRequest(), c.quits > 0);
    EXPECT_EQ(requests.quits.count(), c.quits);
    EXPECT_EQ(requests.raises.count(), c.raises);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Talk,
    testing::Values(TalkCase{"Quit", "quit\n", 1, 0}, TalkCase{"Raise", "raise\n", 0, 1},
                    TalkCase{"OneRequestPerConnection", "raise\nquit\n", 0, 1},
                    TalkCase{"MoreOnTheLine", "quit now\n", 0, 0},
                    TalkCase{"OtherCase", "QUIT\n", 0, 0},
                    TalkCase{"WindowsLineBreak", "quit\r\n", 0, 0},
                    TalkCase{"NoLineBreak", "quit", 0, 0}, TalkCase{"EmptyLine", "\nquit\n", 0, 0},
                    TalkCase{"LongTalk", std::string(100, 'x') + "\nquit\n", 0, 0},
                    TalkCase{"NulInTheLine", std::string("qu\0it\n", 6), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// One program of a title at a time, as the timer keeps it.
TEST_F(QuitRequest, OnlyOneProgramHoldsATitleUntilItEnds) {
    QuitTarget first(Title, QuitTarget::Copies::OnlyOne);
    ASSERT_TRUE(first.ready());
    QuitTarget second(Title, QuitTarget::Copies::OnlyOne);
    EXPECT_TRUE(second.foundAnother());
    EXPECT_TRUE(first.running());

    ASSERT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(first.endsAfterQuit());
    QuitTarget third(Title, QuitTarget::Copies::OnlyOne);
    EXPECT_TRUE(third.ready());
}

TEST_F(QuitRequest, OfManyStartedAtOnceOnlyOneRuns) {
    std::list<QuitTarget> targets;
    for (int i = 0; i < 8; ++i)
        targets.emplace_back(Title, QuitTarget::Copies::OnlyOne);
    int running = 0;
    int others = 0;
    for (QuitTarget& target : targets) {
        if (target.ready())
            ++running;
        else if (target.foundAnother())
            ++others;
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(others, 7);
}

TEST_F(QuitRequest, AKilledHolderLeavesTheTitleFree) {
    QuitTarget killed(Title, QuitTarget::Copies::OnlyOne);
    ASSERT_TRUE(killed.ready());
    killed.kill();

    QuitTarget next(Title, QuitTarget::Copies::OnlyOne);
    ASSERT_TRUE(next.ready());
    // The killed program's socket is skipped on the way.
    EXPECT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(next.endsAfterQuit());
}

TEST_F(QuitRequest, AProgramStartedByTheHolderDoesNotKeepTheTitle) {
    // The timer starts the uninstaller; were the title inherited, a timer started while the
    // uninstaller of an ended one still runs would find the title held.
    QProcess child;
    {
        platform::QuitEndpoint holder(Title, Copies::OnlyOne);
        ASSERT_TRUE(holder.isListening());
        child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        ASSERT_TRUE(child.waitForStarted());
    }
    platform::QuitEndpoint next(Title, Copies::OnlyOne);
    EXPECT_FALSE(next.anotherRunning());
    EXPECT_TRUE(next.isListening());
    child.kill();
    child.waitForFinished();
}

// A program that is ending stops taking requests but keeps the title until it ends.
TEST_F(QuitRequest, AnEndpointThatStopsListeningKeepsTheTitle) {
    platform::QuitEndpoint holder(Title, Copies::OnlyOne);
    ASSERT_TRUE(holder.isListening());
    const std::filesystem::path socket = holder.socketPath();
    Requests requests(holder);

    holder.stopListening();
    EXPECT_FALSE(holder.isListening());
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(platform::postQuitRequest(Title));
    platform::QuitEndpoint second(Title, Copies::OnlyOne);
    EXPECT_TRUE(second.anotherRunning());

    // A close that fails keeps the program running: it listens again under the same name.
    ASSERT_TRUE(holder.listenAgain());
    EXPECT_EQ(holder.socketPath(), socket);
    ASSERT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(requests.quits.wait(20000));
}

TEST_F(QuitRequest, ASecondProgramWaitsForTheTitleOfAnEndingOne) {
    QuitTarget holder(Title, QuitTarget::Copies::OnlyOne);
    ASSERT_TRUE(holder.ready());
    platform::QuitEndpoint second(Title, Copies::OnlyOne);
    ASSERT_TRUE(second.anotherRunning());

    // Held past the wait: the second program is told so and does not listen.
    EXPECT_FALSE(second.waitForTitle(std::chrono::milliseconds(200)));
    EXPECT_TRUE(second.anotherRunning());
    EXPECT_FALSE(second.isListening());
    EXPECT_FALSE(second.failure());

    ASSERT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(holder.endsAfterQuit());
    ASSERT_TRUE(second.waitForTitle(std::chrono::seconds(10)));
    EXPECT_FALSE(second.anotherRunning());
    EXPECT_TRUE(second.isListening());
    Requests requests(second);
    ASSERT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(requests.quits.wait(20000));
    // It holds the title as the first program did.
    QuitTarget third(Title, QuitTarget::Copies::OnlyOne);
    EXPECT_TRUE(third.foundAnother());
}

TEST_F(QuitRequest, ProgramsOfManyCopiesTakeNoTitle) {
    platform::QuitEndpoint many(Title);
    platform::QuitEndpoint sole(Title, Copies::OnlyOne);
    EXPECT_TRUE(sole.isListening());
    EXPECT_FALSE(sole.anotherRunning());
}

// Where the programs of a user meet when the runtime folder cannot be trusted: another user's
// folder, one open to everyone, one too deep for a socket's address, or a place that someone
// else took first. Either every program of the user finds the same private folder, or none
// runs as the only one: never two timers.
namespace fs = std::filesystem;

// A user id that is not the test's: nobody.
constexpr uid_t OtherUser = 65534;

// An environment variable set, or unset, for the lifetime of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* previous = std::getenv(name))
            previous_ = previous;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// A runtime folder and a temporary folder of the test's own; XDG_RUNTIME_DIR and TMPDIR point
// at them.
struct Places {
    fs::path runtime;
    fs::path temporary;
    // Where the programs go when the runtime folder is not to be trusted.
    fs::path fallback() const { return temporary / ("zul-" + std::to_string(::getuid())); }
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

class HostileRuntimeFolder : public QuitRequest, public testing::WithParamInterface<FolderCase> {
protected:
    QTemporaryDir temporary_;
    ScopedVariable tmpdir_{"TMPDIR", temporary_.path().toStdString()};
};

TEST_P(HostileRuntimeFolder, LeavesOneProgramOfTheTitleOrNone) {
    const FolderCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can make a folder or file of another user";
    const Places places{std::getenv("XDG_RUNTIME_DIR"), temporary_.path().toStdString()};
    c.make(places);

    platform::QuitEndpoint first(Title, Copies::OnlyOne);
    if (c.folder) {
        ASSERT_FALSE(first.failure()) << first.failure()->what();
        ASSERT_TRUE(first.isListening());
        const fs::path folder = c.folder(places);
        EXPECT_EQ(first.socketPath().parent_path(), folder);
        EXPECT_EQ(fs::symlink_status(folder).permissions(), fs::perms::owner_all);
        // Another program of the user, started now, finds the same folder: the title is held
        // and a request reaches the holder.
        QuitTarget second(Title, QuitTarget::Copies::OnlyOne);
        EXPECT_TRUE(second.foundAnother());
        Requests requests(first);
        ASSERT_TRUE(platform::postQuitRequest(Title));
        EXPECT_TRUE(requests.quits.wait(20000));
    } else {
        ASSERT_TRUE(first.failure());
        EXPECT_EQ(first.failure()->what(), c.failure(places));
        EXPECT_FALSE(first.isListening());
        EXPECT_FALSE(first.anotherRunning());
        platform::QuitEndpoint second(Title, Copies::OnlyOne);
        EXPECT_TRUE(second.failure());
        EXPECT_FALSE(second.isListening());
        EXPECT_FALSE(platform::postQuitRequest(Title));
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

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

INSTANTIATE_TEST_SUITE_P(
    Places, HostileRuntimeFolder,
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
        FolderCase{
            "FallbackMadeByAnotherUser",
            [](const Places& p) {
                unsetenv("XDG_RUNTIME_DIR");
                fs::create_directory(p.fallback());
                fs::permissions(p.fallback(), fs::perms::owner_all);
                ASSERT_EQ(::chown(p.fallback().c_str(), OtherUser, OtherUser), 0);
            },
            {},
            [](const Places& p) { return folderFailure(p.fallback(), "Owned by another user"); },
            true},
        FolderCase{
            "FallbackIsALink",
            [](const Places& p) {
                unsetenv("XDG_RUNTIME_DIR");
                fs::create_directory(p.temporary / "elsewhere");
                fs::permissions(p.temporary / "elsewhere", fs::perms::owner_all);
                fs::create_directory_symlink(p.temporary / "elsewhere", p.fallback());
            },
            {},
            [](const Places& p) { return folderFailure(p.fallback(), "Is a symbolic link"); }},
        FolderCase{"FallbackIsAFile",
                   [](const Places& p) {
                       unsetenv("XDG_RUNTIME_DIR");
                       writeFile(p.fallback(), "");
                   },
                   {},
                   [](const Places& p) { return folderFailure(p.fallback(), "Not a directory"); }},
        FolderCase{"LockIsALink",
                   [](const Places& p) {
                       writeFile(p.runtime / "lock", "");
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
                       writeFile(lock, "");
                       ASSERT_EQ(::chown(lock.c_str(), OtherUser, OtherUser), 0);
                   },
                   {},
                   [](const Places& p) { return lockFailure(p, "Owned by another user"); },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// Client sockets connected to an endpoint, as many as the system takes, none sending anything.
class IdleClients {
public:
    IdleClients(const fs::path& socket, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                fds_.push_back(fd);
            else
                ::close(fd);
        }
    }
    ~IdleClients() {
        for (const int fd : fds_)
            ::close(fd);
    }
    IdleClients(const IdleClients&) = delete;
    IdleClients& operator=(const IdleClients&) = delete;

    std::size_t size() const { return fds_.size(); }
    // How many the endpoint has hung up on.
    std::size_t dropped() const {
        std::size_t count = 0;
        for (const int fd : fds_) {
            char byte = 0;
            count += ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0 ? 1 : 0;
        }
        return count;
    }

private:
    std::vector<int> fds_;
};

// Runs the event loop for the time given, sleeping while there is nothing to do, and calls
// watch each time it wakes; how many times it woke. A timer of the test's own wakes it every
// 100 ms at least.
int runEvents(int milliseconds, const std::function<void()>& watch = {}) {
    QTimer guard;
    guard.start(100);
    QElapsedTimer elapsed;
    elapsed.start();
    int wakeUps = 0;
    while (elapsed.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++wakeUps;
        if (watch)
            watch();
    }
    return wakeUps;
}

TEST_F(QuitRequest, IdleConnectionsAreHeldAFewAtATimeAndAllDroppedInTheEnd) {
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    Requests requests(endpoint);
    IdleClients flood(endpoint.socketPath(), 200);
    ASSERT_GT(flood.size(), platform::QuitEndpoint::MaxConnections);

    std::size_t most = 0;
    const auto watch = [&] { most = std::max(most, endpoint.openConnections()); };
    runEvents(300, watch);
    EXPECT_GT(most, 0u);
    EXPECT_EQ(flood.dropped(), 0u) << "dropped before their time was up";
    QElapsedTimer waited;
    waited.start();
    while (flood.dropped() < flood.size() && waited.elapsed() < 60000)
        runEvents(100, watch);

    EXPECT_EQ(flood.dropped(), flood.size());
    EXPECT_LE(most, platform::QuitEndpoint::MaxConnections);
    EXPECT_EQ(requests.quits.count() + requests.raises.count(), 0);
    ASSERT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(requests.quits.wait(20000));
}

// Lowers the limit of open files to what is open now and takes every number left below it, so
// that the next descriptor the process asks for is refused; lifts both at the end.
class NoDescriptorsLeft {
public:
    NoDescriptorsLeft() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        int highest = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(highest) + 8;
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = ::dup(STDERR_FILENO)) >= 0;)
            taken_.push_back(fd);
    }
    ~NoDescriptorsLeft() { release(); }
    NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
    NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;

    void release() {
        for (const int fd : taken_)
            ::close(fd);
        taken_.clear();
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

TEST_F(QuitRequest, WithoutDescriptorsTheEndpointWaitsAndTakesTheRequestLater) {
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    Requests requests(endpoint);
    // A request served first: the sanitizers check a virtual call the first time they meet an
    // object's type through a pipe of their own, which cannot be had once no descriptor is left.
    ASSERT_TRUE(platform::postRaiseRequest(Title));
    ASSERT_TRUE(requests.raises.wait(5000));

    const int client = connectTo(endpoint.socketPath());
    ASSERT_GE(client, 0);
    ASSERT_TRUE(send(client, "quit\n"));

    // A listener that stays readable while every accept fails would wake the event loop again
    // at once, for ever, and use a whole core; one that waits lets it sleep.
    int wakeUps = 0;
    {
        NoDescriptorsLeft exhausted;
        wakeUps = runEvents(1000);
    }
    EXPECT_EQ(requests.quits.count(), 0) << "a request was taken without a descriptor";
    EXPECT_LT(wakeUps, 100);

    EXPECT_TRUE(requests.quits.wait(20000));
    ::close(client);
}

} // namespace
