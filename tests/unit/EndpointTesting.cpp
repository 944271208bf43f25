// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit/EndpointTesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace endpoint_testing {

namespace {

// Generous: only keeps a broken test from hanging the suite.
constexpr int WaitLimitMs = 20000;

} // namespace

bool postQuit(const QString& title) {
    return platform::RequestClient(title).post(QuitLine);
}

bool postRaise(const QString& title) {
    return platform::RequestClient(title).post(RaiseLine);
}

std::optional<platform::RequestClient::Reply> askServed(const QString& title,
                                                        std::string_view line) {
    // ask blocks its thread, while a server living in this thread can answer only if events are
    // processed here, hence the second thread. The text behind line is not copied, so it must stay
    // valid until the reply is there.
    auto reply = std::async(std::launch::async, [title, line] {
        return platform::RequestClient(title).ask(line, 5000);
    });
    QElapsedTimer waited;
    waited.start();
    while (reply.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready &&
           waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    if (reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return std::nullopt;
    return reply.get();
}

// The handlers hold a pointer to this object, so it must stay in place for as long as the server
// may call them.
Taken::Taken(platform::RequestServer& server) {
    server.take(QuitLine, [this] {
        order_.push_back("quit");
        return std::nullopt;
    });
    server.take(RaiseLine, [this] {
        order_.push_back("raise");
        return std::nullopt;
    });
}

int Taken::count(const std::string& request) const {
    return static_cast<int>(std::count(order_.begin(), order_.end(), request));
}

bool Taken::waitForQuits(int wanted) const {
    // Counts from construction on: after one quit already taken, waiting for 2 needs just one
    // more.
    return QTest::qWaitFor([&] { return quits() >= wanted; }, WaitLimitMs);
}

bool Taken::waitForRaises(int wanted) const {
    return QTest::qWaitFor([&] { return raises() >= wanted; }, WaitLimitMs);
}

int connectTo(const std::filesystem::path& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the zeroed array holds keeps the path terminated; a longer path
    // is cut off.
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor and has to close it.
    return fd;
}

bool send(int fd, const std::string& bytes) {
    // A partial write counts as failure, just like an error.
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

} // namespace endpoint_testing
