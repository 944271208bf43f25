// SPDX-License-Identifier: GPL-3.0-or-later
// The endpoint of a running program, where other programs of the same user send it requests
// (RequestClient): a Unix socket in the user's runtime folder (platform/RuntimeFolder.h) named
// "<title>.<pid>", so that a socket left by a killed program can be told from a live one. The
// program gives the server the request lines it takes, each with its handler; every other line
// is refused. Each request is one line on a connection of its own; a handler that returns a line
// answers the request with it on the same connection, which is then closed. Only a peer of the
// same user is heard. A request whose sender waits for its answer is carried out only while the
// sender still waits: one that gave up and was told so (it closed its connection) before its
// handler ran is dropped, never carried out later.
// Whatever a client does, the server holds a handful of connections at most, drops each that
// has not brought its request within a short time, and when the system has no descriptor left
// for a new one it tries again a little later instead of at once: a flood of connections can
// delay a request, never take the program's descriptors or its time.
#pragma once

#include "platform/Errors.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace platform {

// A QObject for the socket notifiers and timers it owns, which run in the program's event loop.
class RequestServer : public QObject {
public:
    // Connections held at once; more wait in the system's queue until one is done.
    static constexpr std::size_t MaxConnections = 8;
    // How long a connection may take to bring its request.
    static constexpr long long RequestTimeoutMilliseconds = 2000;

    // What the program does with a request. For a request whose sender waits, the answer's line
    // (without its line feed; a line feed inside it becomes a blank); nothing for one that gets
    // no answer.
    using Handler = std::function<std::optional<std::string>()>;
    // Whether the sender of a request waits for its answer on the connection.
    enum class Sender { Posts, Waits };

    // Opens the endpoint of a program with this title. When it cannot be opened, failure()
    // says why and the program is never asked anything.
    explicit RequestServer(const QString& applicationTitle, QObject* parent = nullptr);
    ~RequestServer() override;

    RequestServer(const RequestServer&) = delete;
    RequestServer& operator=(const RequestServer&) = delete;

    // Takes requests of this line (with its line feed) from now on: the handler runs for each,
    // from the event loop, in the order they came; for a waiting sender only while it waits.
    void take(std::string_view line, Handler handler, Sender sender = Sender::Posts);

    bool isListening() const { return listener_ >= 0; }
    // Stops taking requests: a program that is ending is not asked anything more. Connections
    // not yet served are dropped.
    void stopListening();
    // Takes requests again after stopListening, under the same name. False when the endpoint
    // cannot be opened again (failure() says why) or never listened.
    bool listenAgain();
    // The socket file of the endpoint; empty when it is not listening.
    std::filesystem::path socketPath() const {
        return isListening() ? endpointPath_ : std::filesystem::path();
    }
    // Why the endpoint could not be opened (a FolderError or FileCreateError naming the folder
    // or file); nothing while it listens.
    const std::optional<Error>& failure() const { return failure_; }
    // Connections taken and waiting for their request.
    std::size_t openConnections() const { return connections_.size(); }

    // Takes at once, without the event loop, every request that is already waiting: used right
    // after the thread was blocked, so that a request that came meanwhile is acted on before
    // anything else. Runs their handlers in the order they came; how many there were.
    std::size_t takePendingRequests();

private:
    // A request taken from a connection, which keeps its connection's socket until the
    // handler has run and its answer, if any, is written.
    struct Request {
        std::size_t handler;
        int replyTo;
    };
    struct Connection;

    // Opens the socket at endpointPath_ and listens on it.
    void listen();
    void acceptConnections(std::vector<Request>& taken);
    // Reads what the connection has sent; a whole request, a refusal or the end of the
    // connection ends it.
    void serve(Connection* connection, std::vector<Request>& taken);
    // Serves, then drops, the connections whose time is up.
    void expireConnections(std::vector<Request>& taken);
    void drop(Connection* connection);
    // Listens for new connections while there is room and no pause after a failed accept.
    void updateListening();
    void scheduleExpiry();
    void handle(const std::vector<Request>& taken);

    int listener_ = -1;
    std::optional<Error> failure_;
    QSocketNotifier* listenerNotifier_ = nullptr;
    QTimer* expiryTimer_ = nullptr;
    QTimer* acceptPause_ = nullptr;
    // The socket file of this endpoint, also while it does not listen.
    std::filesystem::path endpointPath_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<std::string> lines_;
    std::vector<Handler> handlers_;
    std::vector<Sender> senders_;
};

} // namespace platform
