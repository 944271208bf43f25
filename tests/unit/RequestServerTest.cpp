// SPDX-License-Identifier: GPL-3.0-or-later
// The request server and its client: a request reaches the program with the title and no
// other, through dead sockets and killed programs, as the one handler it was given for it; a
// line the server was not given is refused; requests that came while the program was blocked
// are taken in their order; a request whose sender gave up waiting for its answer is never
// carried out; a server that stops listening leaves no socket and can listen again;
// a flood of idle connections and a lack of descriptors delay a request but never lose it.
#include "platform/RequestServer.h"
#include "platform/RequestClient.h"
#include "platform/RunAndWait.h"
#include "platform/SingleInstanceLock.h"
#include "support/TestSupport.h"
#include "unit/EndpointTarget.h"
#include "unit/EndpointTesting.h"
#include "unit/PrivateRuntimeDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using endpoint_testing::askServed;
using endpoint_testing::connectTo;
using endpoint_testing::EndpointTarget;
using endpoint_testing::postQuit;
using endpoint_testing::postRaise;
using endpoint_testing::PrivateRuntimeDir;
using endpoint_testing::QuitLine;
using endpoint_testing::RaiseLine;
using endpoint_testing::send;
using endpoint_testing::Taken;
using endpoint_testing::Title;
using testing_support::makeDeadSocket;

// A process id that belonged to a process that has ended.
pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class Request : public testing::Test {
protected:
    PrivateRuntimeDir runtime;
};

TEST_F(Request, QuitEndsARunningProgramWithTheTitle) {
    EndpointTarget target(Title);
    ASSERT_TRUE(target.ready());
    EXPECT_TRUE(postQuit());
    EXPECT_TRUE(target.endsAfterQuit());
}

TEST_F(Request, FindsNothingWithoutAProgramOfThatTitle) {
    EndpointTarget other(QStringLiteral("VAROZX"));
    ASSERT_TRUE(other.ready());
    EXPECT_FALSE(postQuit());
    EXPECT_TRUE(other.running());
}

TEST_F(Request, OneQuitEndsOneOfTwoPrograms) {
    EndpointTarget first(Title);
    EndpointTarget second(Title);
    ASSERT_TRUE(first.ready() && second.ready());

    ASSERT_TRUE(postQuit());
    EndpointTarget* ended = EndpointTarget::firstToEnd(first, second);
    ASSERT_NE(ended, nullptr);
    EXPECT_TRUE(ended->endsAfterQuit());
    EndpointTarget& other = ended == &first ? second : first;
    EXPECT_TRUE(other.running());

    ASSERT_TRUE(postQuit());
    EXPECT_TRUE(other.endsAfterQuit());
}

TEST_F(Request, SkipsAndRemovesTheSocketOfAKilledProgram) {
    EndpointTarget killed(Title);
    ASSERT_TRUE(killed.ready());
    const fs::path left = runtime.endpoints() / ("VAROZ." + std::to_string(killed.pid()));
    killed.kill();
    ASSERT_TRUE(fs::is_socket(left));

    EXPECT_FALSE(postQuit());
    EXPECT_FALSE(fs::exists(left));
}

TEST_F(Request, SkipsDeadSocketsAndReachesTheLiveProgram) {
    // Dead sockets of an ended process and of a live one (this test), whichever way the names
    // sort against the live program's.
    const auto endedSocket = runtime.endpoints() / ("VAROZ." + std::to_string(endedProcessId()));
    const auto ownDeadSocket =
        runtime.endpoints() / ("VAROZ." + std::to_string(::getpid()) + "-99");
    makeDeadSocket(endedSocket);
    makeDeadSocket(ownDeadSocket);
    EndpointTarget target(Title);
    ASSERT_TRUE(target.ready());

    EXPECT_TRUE(postQuit());
    EXPECT_TRUE(target.endsAfterQuit());
    // A dead socket of a process that still runs is not removed: its name may be taken again.
    EXPECT_TRUE(fs::exists(ownDeadSocket));
}

struct PostCase {
    const char* name;
    bool (*post)(const QString&);
    int quits;
    int raises;
};

void PrintTo(const PostCase& c, std::ostream* out) {
    *out << c.name;
}

class PostedRequest : public Request, public testing::WithParamInterface<PostCase> {};

TEST_P(PostedRequest, ArrivesThroughTheEventLoopAtItsOwnHandler) {
    const PostCase& c = GetParam();
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    Taken taken(server);

    ASSERT_TRUE(c.post(Title));
    EXPECT_TRUE(c.quits > 0 ? taken.waitForQuits() : taken.waitForRaises());
    QCoreApplication::processEvents();
    EXPECT_EQ(taken.quits(), c.quits);
    EXPECT_EQ(taken.raises(), c.raises);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PostedRequest,
                         testing::Values(PostCase{"Quit", &postQuit, 1, 0},
                                         PostCase{"Raise", &postRaise, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Request, RaiseReachesAProgramInAnotherProcessWithoutEndingIt) {
    EndpointTarget target(Title);
    ASSERT_TRUE(target.ready());
    ASSERT_TRUE(postRaise());
    EXPECT_EQ(target.raisesTaken(), 1);
    EXPECT_TRUE(target.running());
}

TEST_F(Request, PostedDuringABlockingWaitAreTakenRightAfterItInTheirOrder) {
    // As the timer does it: start a program that posts a request, wait for it with the event
    // loop blocked, then take what came meanwhile before anything else runs.
    testing_support::TempDriveC drive;
    fs::create_symlink(endpoint_testing::endpointTargetProgram().toStdString(),
                       drive.installed("Quorp.exe"));
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    const Taken taken(server);

    const std::string uninstaller = "C:\\Program Files\\ZUL\\VAROZ\\Quorp.exe";
    ASSERT_TRUE(platform::runAndWait(uninstaller, "raise VAROZ"));
    EXPECT_EQ(server.takePendingRequests(), 1u);
    EXPECT_EQ(taken.order(), (std::vector<std::string>{"raise"}));

    ASSERT_TRUE(platform::runAndWait(uninstaller, "raise VAROZ"));
    ASSERT_TRUE(platform::runAndWait(uninstaller, "post VAROZ"));
    EXPECT_EQ(taken.quits(), 0);
    EXPECT_EQ(server.takePendingRequests(), 2u);
    EXPECT_EQ(taken.order(), (std::vector<std::string>{"raise", "raise", "quit"}));
    EXPECT_EQ(server.takePendingRequests(), 0u);
    EXPECT_EQ(taken.quits(), 1);
}

TEST_F(Request, LineSentAfterTheConnectionWasTakenArrivesToo) {
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    const Taken taken(server);
    const int fd = connectTo(server.socketPath());
    ASSERT_GE(fd, 0);
    // The server takes the connection while nothing has been sent yet.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(server.takePendingRequests(), 0u);

    ASSERT_TRUE(send(fd, "qu"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(send(fd, "it\n"));
    EXPECT_TRUE(taken.waitForQuits());
    ::close(fd);
}

TEST_F(Request, NothingPendingAfterAWaitWithoutRequest) {
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    const Taken taken(server);
    EXPECT_EQ(server.takePendingRequests(), 0u);
    EXPECT_TRUE(taken.order().empty());
}

TEST_F(Request, ClosedServerLeavesNoSocketBehind) {
    fs::path socket;
    {
        platform::RequestServer server(Title);
        ASSERT_TRUE(server.isListening());
        socket = server.socketPath();
        EXPECT_TRUE(fs::is_socket(socket));
        EXPECT_EQ(fs::status(socket.parent_path()).permissions(), fs::perms::owner_all);
    }
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_FALSE(postQuit());
}

// A program that is ending stops taking requests; its one-copy lock is its own and stays held
// until it ends. A close that fails keeps the program running: it listens again under the same
// name.
TEST_F(Request, AServerThatStopsListeningCanListenAgain) {
    platform::SingleInstanceLock holder(Title);
    ASSERT_TRUE(holder.held());
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    const fs::path socket = server.socketPath();
    const Taken taken(server);

    server.stopListening();
    EXPECT_FALSE(server.isListening());
    EXPECT_FALSE(fs::exists(socket));
    EXPECT_FALSE(postQuit());
    EXPECT_TRUE(platform::SingleInstanceLock(Title).anotherRunning());

    ASSERT_TRUE(server.listenAgain());
    EXPECT_EQ(server.socketPath(), socket);
    ASSERT_TRUE(postQuit());
    EXPECT_TRUE(taken.waitForQuits());
}

// What a client may send on one connection to a server given quit and raise, and the requests
// the server takes from it.
struct TalkCase {
    const char* name;
    std::string bytes;
    int quits;
    int raises;
};

void PrintTo(const TalkCase& c, std::ostream* out) {
    *out << c.name;
}

class Talk : public Request, public testing::WithParamInterface<TalkCase> {};

TEST_P(Talk, OnlyAWholeFirstLineThatTheServerWasGivenIsARequest) {
    const TalkCase& c = GetParam();
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    const Taken taken(server);
    const int fd = connectTo(server.socketPath());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send(fd, c.bytes));
    ::close(fd);

    EXPECT_EQ(server.takePendingRequests(), static_cast<std::size_t>(c.quits + c.raises));
    EXPECT_EQ(taken.quits(), c.quits);
    EXPECT_EQ(taken.raises(), c.raises);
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
                    TalkCase{"NulInTheLine", std::string("qu\0it\n", 6), 0, 0},
                    TalkCase{"ALineTheServerWasNotGiven", "status\n", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A request whose sender waits: the handler's line comes back on the same connection, a line
// feed inside it as a blank; the others are answered by none.
TEST_F(Request, AnsweredRequestGetsItsHandlersLine) {
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    const Taken taken(server);
    int asked = 0;
    server.take("status\n", [&asked]() -> std::optional<std::string> {
        ++asked;
        return "status\tline\nwith a break";
    });
    using Outcome = platform::RequestClient::Reply::Outcome;
    for (const auto& [line, outcome, answer] :
         {std::tuple{std::string_view("status\n"), Outcome::Answered, "status\tline with a break"},
          std::tuple{RaiseLine, Outcome::NoAnswer, ""}}) {
        const auto got = askServed(Title, line);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->outcome, outcome);
        EXPECT_EQ(got->line, answer);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(taken.raises(), 1);
    EXPECT_EQ(server.openConnections(), 0u);
}

// A sender that waits for its answer and gives up (it closed its connection) before the server
// came to its request: the request is dropped, as the sender was told nothing was done. One
// that still waits is served, and a posted request is served after its sender left.
struct LeftCase {
    const char* name;
    platform::RequestServer::Sender sender;
    bool senderLeft;
    int carriedOut;
};

void PrintTo(const LeftCase& c, std::ostream* out) {
    *out << c.name;
}

class SenderThatLeft : public Request, public testing::WithParamInterface<LeftCase> {};

TEST_P(SenderThatLeft, IsServedOnlyWhileItWaits) {
    const LeftCase& c = GetParam();
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    int carriedOut = 0;
    server.take(
        "stop\n",
        [&carriedOut]() -> std::optional<std::string> {
            ++carriedOut;
            return "ok";
        },
        c.sender);
    const int fd = connectTo(server.socketPath());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send(fd, "stop\n"));
    if (c.senderLeft)
        ::close(fd);

    EXPECT_EQ(server.takePendingRequests(), 1u);
    EXPECT_EQ(carriedOut, c.carriedOut);
    if (!c.senderLeft) {
        char answer[8] = {};
        EXPECT_EQ(::read(fd, answer, sizeof answer), 3);
        EXPECT_STREQ(answer, "ok\n");
        ::close(fd);
    }
}

INSTANTIATE_TEST_SUITE_P(Senders, SenderThatLeft,
                         testing::Values(LeftCase{"WaitingSenderGaveUp",
                                                  platform::RequestServer::Sender::Waits, true, 0},
                                         LeftCase{"WaitingSenderStillThere",
                                                  platform::RequestServer::Sender::Waits, false, 1},
                                         LeftCase{"PostingSenderLeft",
                                                  platform::RequestServer::Sender::Posts, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Request, AskingFindsNoProgramWhenNothingListens) {
    EXPECT_EQ(platform::RequestClient(Title).ask("status\n", 1000).outcome,
              platform::RequestClient::Reply::Outcome::NoProgram);
}

// Client sockets connected to a server, as many as the system takes, none sending anything.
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
    // How many the server has hung up on.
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

TEST_F(Request, IdleConnectionsAreHeldAFewAtATimeAndAllDroppedInTheEnd) {
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    const Taken taken(server);
    IdleClients flood(server.socketPath(), 200);
    ASSERT_GT(flood.size(), platform::RequestServer::MaxConnections);

    std::size_t most = 0;
    const auto watch = [&] { most = std::max(most, server.openConnections()); };
    runEvents(300, watch);
    EXPECT_GT(most, 0u);
    EXPECT_EQ(flood.dropped(), 0u) << "dropped before their time was up";
    QElapsedTimer waited;
    waited.start();
    while (flood.dropped() < flood.size() && waited.elapsed() < 60000)
        runEvents(100, watch);

    EXPECT_EQ(flood.dropped(), flood.size());
    EXPECT_LE(most, platform::RequestServer::MaxConnections);
    EXPECT_TRUE(taken.order().empty());
    ASSERT_TRUE(postQuit());
    EXPECT_TRUE(taken.waitForQuits());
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

TEST_F(Request, WithoutDescriptorsTheServerWaitsAndTakesTheRequestLater) {
    platform::RequestServer server(Title);
    ASSERT_TRUE(server.isListening());
    const Taken taken(server);
    // A request served first: the sanitizers check a virtual call the first time they meet an
    // object's type through a pipe of their own, which cannot be had once no descriptor is left.
    ASSERT_TRUE(postRaise());
    ASSERT_TRUE(taken.waitForRaises());

    const int client = connectTo(server.socketPath());
    ASSERT_GE(client, 0);
    ASSERT_TRUE(send(client, "quit\n"));

    // A listener that stays readable while every accept fails would wake the event loop again
    // at once, for ever, and use a whole core; one that waits lets it sleep.
    int wakeUps = 0;
    {
        NoDescriptorsLeft exhausted;
        wakeUps = runEvents(1000);
    }
    EXPECT_EQ(taken.quits(), 0) << "a request was taken without a descriptor";
    EXPECT_LT(wakeUps, 100);

    EXPECT_TRUE(taken.waitForQuits());
    ::close(client);
}

} // namespace
