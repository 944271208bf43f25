#include "platform/QuitEndpoint.h"
#include "PrivateRuntimeDir.h"
#include "QuitTarget.h"
#include "TestSupport.h"
#include "platform/RunAndWait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <filesystem>
#include <gtest/gtest.h>
#include <list>
#include <sys/socket.h>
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

TEST_F(QuitRequest, ProgramsOfManyCopiesTakeNoTitle) {
    platform::QuitEndpoint many(Title);
    platform::QuitEndpoint sole(Title, Copies::OnlyOne);
    EXPECT_TRUE(sole.isListening());
    EXPECT_FALSE(sole.anotherRunning());
}

} // namespace
