// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RequestServer.h"

#include "platform/RequestReader.h"
#include "platform/RuntimeFolder.h"
#include "platform/endpoint/EndpointFiles.h"
#include "platform/files/FileDescriptor.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace endpoint_files;

constexpr int Backlog = 16;
// After the system refused a new connection for want of descriptors or memory, the server
// waits this long before it takes connections again; the refused one waits in the queue.
constexpr int AcceptPauseMilliseconds = 250;

std::atomic<int> endpointsMade{0};

// Whether the sender has closed its end of the connection: a waiting sender does so only when it
// has given up waiting.
bool senderGone(int connection) {
    pollfd state{connection, 0, 0};
    while (::poll(&state, 1, 0) < 0)
        if (errno != EINTR)
            return true;
    return (state.revents & (POLLHUP | POLLERR)) != 0;
}

} // namespace

// One accepted connection, read as its bytes come until its time is up.
struct RequestServer::Connection {
    int fd;
    QSocketNotifier* notifier;
    long long deadline;
    RequestReader reader;
};

RequestServer::RequestServer(const QString& applicationTitle, QObject* parent) : QObject(parent) {
    const std::string prefix = namePrefix(applicationTitle);
    try {
        const std::filesystem::path folder = userRuntimeFolder(longestName(prefix));
        // The process id keeps the name apart from every other running program's; a second
        // endpoint of this process (tests make several) adds a count.
        const int count = endpointsMade++;
        std::string name = prefix + std::to_string(::getpid());
        if (count > 0)
            name += '-' + std::to_string(count);
        endpointPath_ = folder / name;
        listen();
    } catch (const Error& error) {
        failure_ = error;
    }
}

RequestServer::~RequestServer() {
    stopListening();
}

void RequestServer::take(std::string_view line, Handler handler, Sender sender) {
    lines_.emplace_back(line);
    handlers_.push_back(std::move(handler));
    senders_.push_back(sender);
}

void RequestServer::listen() {
    const std::filesystem::path& path = endpointPath_;
    // The socket is made under a name of its own and given its endpoint name once it listens,
    // so that a sender never finds an endpoint that refuses it because it is not ready yet.
    const std::filesystem::path unready = path.parent_path() / ("." + path.filename().string());
    const auto address = socketAddress(unready);
    if (!address)
        throw FileCreateError(unready.string(), reasonText(ENAMETOOLONG));
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        throw FileCreateError(unready.string(), reasonText(errno));
    ::unlink(unready.c_str());
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        throw FileCreateError(unready.string(), reasonText(errno));
    // The rename replaces a file of the endpoint's name, left by an ended program that had this
    // process id.
    if (::chmod(unready.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd.get(), Backlog) != 0 ||
        ::rename(unready.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(unready.c_str());
        throw FileCreateError(path.string(), reasonText(error));
    }
    listener_ = fd.release();

    if (!expiryTimer_) {
        expiryTimer_ = new QTimer(this);
        expiryTimer_->setSingleShot(true);
        connect(expiryTimer_, &QTimer::timeout, this, [this] {
            std::vector<Request> taken;
            expireConnections(taken);
            handle(taken);
        });
        acceptPause_ = new QTimer(this);
        acceptPause_->setSingleShot(true);
        acceptPause_->setInterval(AcceptPauseMilliseconds);
        connect(acceptPause_, &QTimer::timeout, this, &RequestServer::updateListening);
    }
    listenerNotifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, [this] {
        std::vector<Request> taken;
        acceptConnections(taken);
        handle(taken);
    });
}

void RequestServer::stopListening() {
    if (listener_ < 0)
        return;
    while (!connections_.empty())
        drop(connections_.back().get());
    // The notifier may be the one whose signal runs now, as a request that ends the program
    // stops the listening: it is switched off before its socket closes and deleted later.
    listenerNotifier_->setEnabled(false);
    listenerNotifier_->deleteLater();
    listenerNotifier_ = nullptr;
    acceptPause_->stop();
    expiryTimer_->stop();
    // Gone before it closes, so that a sender finds no endpoint rather than one that refuses.
    ::unlink(endpointPath_.c_str());
    ::close(listener_);
    listener_ = -1;
}

bool RequestServer::listenAgain() {
    if (listener_ >= 0)
        return true;
    if (endpointPath_.empty())
        return false;
    try {
        listen();
    } catch (const Error& error) {
        failure_ = error;
        return false;
    }
    failure_.reset();
    return true;
}

void RequestServer::acceptConnections(std::vector<Request>& taken) {
    // Connections whose time is up make room for new ones.
    expireConnections(taken);
    while (connections_.size() < MaxConnections) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // A client that gave up before it was taken is no reason to stop.
            if (errno == ECONNABORTED || errno == EINTR)
                continue;
            // Out of descriptors or memory: the connection stays queued, and the listener,
            // still readable, would wake the program again at once, for ever.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                acceptPause_->start();
            break;
        }
        if (!sameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connections_.push_back(std::make_unique<Connection>(
            Connection{fd, notifier, steadyMilliseconds() + RequestTimeoutMilliseconds,
                       RequestReader(lines_)}));
        Connection* connection = connections_.back().get();
        connect(notifier, &QSocketNotifier::activated, this, [this, connection] {
            std::vector<Request> requests;
            serve(connection, requests);
            handle(requests);
        });
        // The request may have come with the connection.
        serve(connection, taken);
    }
    updateListening();
    scheduleExpiry();
}

void RequestServer::serve(Connection* connection, std::vector<Request>& taken) {
    char bytes[64];
    while (connection->reader.state() == RequestReader::State::Incomplete) {
        const ssize_t size = ::read(connection->fd, bytes, sizeof bytes);
        if (size > 0) {
            connection->reader.take(std::string_view(bytes, static_cast<std::size_t>(size)));
            continue;
        }
        if (size < 0 && errno == EINTR)
            continue;
        // Nothing more for now: the rest may come later.
        if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The end of the connection, or a failed one.
        connection->reader.end();
    }
    // One request per connection; the sender does not wait for more, except for its answer.
    if (connection->reader.state() == RequestReader::State::Taken) {
        taken.push_back({connection->reader.request(), connection->fd});
        connection->fd = -1;
    }
    drop(connection);
}

void RequestServer::expireConnections(std::vector<Request>& taken) {
    const long long now = steadyMilliseconds();
    std::vector<Connection*> expired;
    for (const auto& connection : connections_)
        if (connection->deadline <= now)
            expired.push_back(connection.get());
    for (Connection* connection : expired) {
        // A request that came in the last moment still counts.
        serve(connection, taken);
        if (std::any_of(connections_.begin(), connections_.end(),
                        [connection](const auto& each) { return each.get() == connection; }))
            drop(connection);
    }
    scheduleExpiry();
}

void RequestServer::drop(Connection* connection) {
    // The notifier may be the one whose signal runs now: it is switched off before its socket
    // closes and deleted later.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    if (connection->fd >= 0)
        ::close(connection->fd);
    std::erase_if(connections_, [connection](const std::unique_ptr<Connection>& each) {
        return each.get() == connection;
    });
    updateListening();
    scheduleExpiry();
}

void RequestServer::updateListening() {
    if (listenerNotifier_)
        listenerNotifier_->setEnabled(connections_.size() < MaxConnections &&
                                      !acceptPause_->isActive());
}

void RequestServer::scheduleExpiry() {
    if (!expiryTimer_)
        return;
    if (connections_.empty()) {
        expiryTimer_->stop();
        return;
    }
    long long earliest = connections_.front()->deadline;
    for (const auto& connection : connections_)
        earliest = std::min(earliest, connection->deadline);
    const long long wait =
        std::clamp(earliest - steadyMilliseconds(), 0LL, RequestTimeoutMilliseconds);
    expiryTimer_->start(static_cast<int>(wait));
}

// An answer is a few bytes on a socket that has just been read: it goes to the socket's buffer
// at once, or the client, which has stopped reading, loses it; the program never waits.
void RequestServer::handle(const std::vector<Request>& taken) {
    for (const Request& request : taken) {
        const Descriptor connection(request.replyTo);
        // The sender was told that no answer came: what it asked is not done behind its back.
        if (senders_[request.handler] == Sender::Waits && senderGone(connection.get()))
            continue;
        // A copy: a handler may give the server another request to take.
        const Handler handler = handlers_[request.handler];
        std::optional<std::string> answer = handler();
        if (!answer)
            continue;
        std::replace(answer->begin(), answer->end(), '\n', ' ');
        *answer += '\n';
        (void)::send(connection.get(), answer->data(), answer->size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
}

std::size_t RequestServer::takePendingRequests() {
    if (listener_ < 0)
        return 0;
    std::vector<Connection*> earlier;
    for (const auto& connection : connections_)
        earlier.push_back(connection.get());
    std::vector<Request> taken;
    // Connections accepted before the wait whose request came during it; serving one drops no
    // other.
    for (Connection* connection : earlier)
        serve(connection, taken);
    acceptConnections(taken);
    handle(taken);
    return taken.size();
}

} // namespace platform
