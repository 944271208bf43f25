/*
 * Checks that a quit request posted under a title reaches one program listening under exactly that
 * title, whether it is another process or an endpoint in the test itself. The fixture gives each
 * test its own runtime folder, where sockets are named by title and process id. Tests across
 * processes start a QuitTarget, wait until it is ready, post, and then look at how it ended. Tests
 * within the process watch the endpoint's signal with a spy made before the request is posted.
 */
#include "platform/QuitEndpoint.h"
#include "TestSupport.h"
#include "UninstallTestSupport.h"
#include "platform/RunAndWait.h"

#include <QSignalSpy>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using uninstall_testing::PrivateRuntimeDir;
using uninstall_testing::QuitTarget;

const QString Title = QStringLiteral("VAROZ");

// A socket file nobody listens on, as a killed program leaves it.
void makeDeadSocket(const std::filesystem::path& path) {
    // The folder may not exist yet, because no endpoint has been opened in this runtime folder.
    std::filesystem::create_directories(path.parent_path());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the last byte is never written, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Binding creates the file. Closing the descriptor does not unlink it, so the file stays with
    // nobody behind it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// A process id that belonged to a process that has ended.
pid_t endedProcessId() {
    // The child leaves with _exit so that it does not run the test program's exit handlers. The
    // wait reaps it; a zombie would still hold its process id.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class QuitRequest : public testing::Test {
protected:
    // Outlives the locals of a test body, so endpoints and targets are gone before the folder is
    // deleted.
    PrivateRuntimeDir runtime;
};

TEST_F(QuitRequest, EndsARunningProgramWithTheTitle) {
    QuitTarget target(Title);
    ASSERT_TRUE(target.ready());
    EXPECT_TRUE(platform::postQuitRequest(Title));
    EXPECT_TRUE(target.endsAfterQuit());
}

TEST_F(QuitRequest, FindsNothingWithoutAProgramOfThatTitle) {
    // Title is a prefix of this one, so a lookup that compared only the beginning would wrongly
    // end it.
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
    // Either program may take the request, so the test finds out which one ended and expects the
    // other to be still running.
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
    // Built before the kill, because QProcess reports process id 0 once the process has ended.
    const std::filesystem::path left =
        runtime.endpoints() / ("VAROZ." + std::to_string(killed.pid()));
    // A killed process cannot tidy up, so its socket file stays, as the next assertion confirms.
    killed.kill();
    ASSERT_TRUE(std::filesystem::is_socket(left));

    EXPECT_FALSE(platform::postQuitRequest(Title));
    EXPECT_FALSE(std::filesystem::exists(left));
}

TEST_F(QuitRequest, SkipsDeadSocketsAndReachesTheLiveProgram) {
    // Dead sockets of an ended process and of a live one (this test), whichever way the names
    // sort against the live program's.
    const auto endedSocket = runtime.endpoints() / ("VAROZ." + std::to_string(endedProcessId()));
    // The process id in this name is alive, so only a failed connection can show that the socket
    // is dead.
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

TEST_F(QuitRequest, ArrivesThroughTheEventLoop) {
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    QSignalSpy requests(&endpoint, &platform::QuitEndpoint::quitRequested);

    ASSERT_TRUE(platform::postQuitRequest(Title));
    // Succeeds only if the signal comes while the event loop spins here, that is, after the post
    // has returned.
    EXPECT_TRUE(requests.wait(20000));
    EXPECT_EQ(requests.count(), 1);
}

TEST_F(QuitRequest, PostedDuringABlockingWaitIsTakenRightAfterIt) {
    // As the timer does it: start a program that posts the request, wait for it with the event
    // loop blocked, then take what came meanwhile before anything else runs.
    testing_support::TempDriveC drive;
    // Puts the helper program under the installed name, so that the Windows path given to
    // runAndWait starts it.
    std::filesystem::create_symlink(uninstall_testing::quitTargetProgram().toStdString(),
                                    drive.installed("Quorp.exe"));
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    QSignalSpy requests(&endpoint, &platform::QuitEndpoint::quitRequested);

    ASSERT_TRUE(platform::runAndWait("C:\\Program Files\\ZUL\\VAROZ\\Quorp.exe", "post VAROZ"));
    // The request has been posted by now, but no event loop has run, so the signal is still to
    // come.
    EXPECT_EQ(requests.count(), 0);
    EXPECT_TRUE(endpoint.takePendingRequest());
    EXPECT_EQ(requests.count(), 1);
    // The first call used up the request; a second finds nothing and emits nothing.
    EXPECT_FALSE(endpoint.takePendingRequest());
    EXPECT_EQ(requests.count(), 1);
}

TEST_F(QuitRequest, NothingPendingAfterAWaitWithoutRequest) {
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    QSignalSpy requests(&endpoint, &platform::QuitEndpoint::quitRequested);
    EXPECT_FALSE(endpoint.takePendingRequest());
    EXPECT_EQ(requests.count(), 0);
}

TEST_F(QuitRequest, ClosedEndpointLeavesNoSocketBehind) {
    std::filesystem::path socket;
    {
        platform::QuitEndpoint endpoint(Title);
        ASSERT_TRUE(endpoint.isListening());
        socket = endpoint.socketPath();
        EXPECT_TRUE(std::filesystem::is_socket(socket));
        // The comparison is exact: the owner has full access, and group and others have none.
        EXPECT_EQ(std::filesystem::status(socket.parent_path()).permissions(),
                  std::filesystem::perms::owner_all);
    }
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(platform::postQuitRequest(Title));
}

TEST_F(QuitRequest, IgnoresOtherTalk) {
    platform::QuitEndpoint endpoint(Title);
    ASSERT_TRUE(endpoint.isListening());
    QSignalSpy requests(&endpoint, &platform::QuitEndpoint::quitRequested);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, endpoint.socketPath().c_str(), sizeof address.sun_path - 1);
    // Succeeds before the endpoint has accepted anything, since the system queues connections to a
    // listening socket.
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // A longer line, a line in capitals and a tail without a line end: 9 + 5 + 100 = 114 bytes,
    // none of which may count as a request.
    const std::string talk = "quit now\nQUIT\n" + std::string(100, 'x');
    ASSERT_EQ(::write(fd, talk.data(), talk.size()), static_cast<ssize_t>(talk.size()));
    ::close(fd);
    EXPECT_FALSE(endpoint.takePendingRequest());
    EXPECT_EQ(requests.count(), 0);
}

} // namespace
