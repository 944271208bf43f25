// The requests between the programs. A running program keeps an endpoint named by its
// application title ("VAROZ" for the timer); another program of the same user finds it by that
// title and asks it to quit or to come to the front, without waiting for an answer. The
// endpoints are Unix sockets in the user's runtime folder (platform/RuntimeFolder.h), one per
// running program, named "<title>.<pid>", so that a socket left by a killed program can be told
// from a live one. Each request is one line on a connection of its own: "quit" or "raise",
// which get no answer, or one of the timer's command line ("start", "stop", "toggle",
// "status"), which the program answers with one line on the same connection before it closes
// it. Only a peer of the same user is heard.
// Whatever a client does, an endpoint holds a handful of connections at most, drops each that
// has not brought its request within a short time, and when the system has no descriptor left
// for a new one it tries again a little later instead of at once: a flood of connections can
// delay a request, never take the program's descriptors or its time.
#pragma once

#include "platform/Errors.h"
#include "platform/RequestReader.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace platform {

class QuitEndpoint : public QObject {
    Q_OBJECT
public:
    // Whether another program of the same title and user may run beside this one.
    enum class Copies { Many, OnlyOne };

    // Connections held at once; more wait in the system's queue until one is done.
    static constexpr std::size_t MaxConnections = 8;
    // How long a connection may take to bring its request.
    static constexpr long long RequestTimeoutMilliseconds = 2000;

    // Opens the endpoint of a program with this title. When it cannot be opened, failure()
    // says why and the program is never asked anything. With Copies::OnlyOne, the first program
    // of the title holds it until it ends; a later one opens no endpoint and finds
    // anotherRunning() true; one that can make sure of neither (the runtime folder or the lock
    // is not safely the user's) has a failure().
    explicit QuitEndpoint(const QString& applicationTitle, Copies copies = Copies::Many,
                          QObject* parent = nullptr);
    ~QuitEndpoint() override;

    QuitEndpoint(const QuitEndpoint&) = delete;
    QuitEndpoint& operator=(const QuitEndpoint&) = delete;

    bool isListening() const { return listener_ >= 0; }
    // Stops taking requests but keeps the title: a program that is ending is not asked anything
    // more, and a program of the title started meanwhile finds it held but no endpoint
    // (waitForTitle). Connections not yet served are dropped.
    void stopListening();
    // Takes requests again after stopListening, under the same name. False when the endpoint
    // cannot be opened again (failure() says why) or never listened.
    bool listenAgain();
    // With anotherRunning(): waits up to patience for the program that holds the title to end
    // and then takes the title and listens, as the first program would. True once it listens;
    // false when the title is still held (anotherRunning() stays true) or the endpoint cannot
    // be opened (failure()).
    bool waitForTitle(std::chrono::milliseconds patience);
    // The socket file of the endpoint; empty when it is not listening.
    std::filesystem::path socketPath() const {
        return isListening() ? endpointPath_ : std::filesystem::path();
    }
    // With Copies::OnlyOne: another running program of this user holds the title.
    bool anotherRunning() const { return anotherRunning_; }
    // Why the endpoint could not be opened (a FolderError, FileOpenError or FileCreateError
    // naming the folder or file); nothing when it listens or another program holds the title.
    const std::optional<Error>& failure() const { return failure_; }
    // Connections taken and waiting for their request.
    std::size_t openConnections() const { return connections_.size(); }

    // Answers a request of the command line (RequestReader::answered) with one line, without
    // its line feed. Without a handler such a request is answered "error".
    using CommandHandler = std::function<std::string(RequestReader::State)>;
    void setCommandHandler(CommandHandler handler) { commandHandler_ = std::move(handler); }

    // Takes at once, without the event loop, every request that is already waiting: used right
    // after the thread was blocked, so that a request that came meanwhile is acted on before
    // anything else. Emits the requests' signals in the order they came; true when a quit
    // request was among them.
    bool takePendingRequest();

signals:
    // A program of the same user asked this one to quit.
    void quitRequested();
    // A program of the same user asked this one to show its main window in front.
    void raiseRequested();

private:
    // A request taken from a connection; one that is answered keeps its connection's socket
    // until the answer is written.
    struct Request {
        RequestReader::State state;
        int replyTo = -1;
    };
    struct Connection;

    void openEndpoint(Copies copies);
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
    void emitRequests(const std::vector<Request>& taken);
    void answer(const Request& request);

    int listener_ = -1;
    int lock_ = -1;
    bool anotherRunning_ = false;
    std::optional<Error> failure_;
    QSocketNotifier* listenerNotifier_ = nullptr;
    QTimer* expiryTimer_ = nullptr;
    QTimer* acceptPause_ = nullptr;
    QString title_;
    // The socket file of this endpoint, also while it does not listen.
    std::filesystem::path endpointPath_;
    std::vector<std::unique_ptr<Connection>> connections_;
    CommandHandler commandHandler_;
};

// Finds a running program of this user with the title and asks it to quit; returns at once
// without an answer. Endpoints that refuse the connection are skipped, and their socket files
// removed when the program that made them has ended. False when no endpoint took the request.
bool postQuitRequest(const QString& applicationTitle);

// Asks a running program of this user with the title to show its main window in front, as
// postQuitRequest asks it to quit. A program that has just taken the title may not listen yet,
// so the request is tried again for up to a second.
bool postRaiseRequest(const QString& applicationTitle);

// What came of a request that waits for its answer.
struct CommandReply {
    enum class Outcome {
        NoProgram, // no running program of this user holds the title
        NoAnswer,  // a program took the request but gave no answer in time
        Answered,
    };
    Outcome outcome = Outcome::NoProgram;
    // The answer's line, without its line feed.
    std::string line;
};

// Sends a request of the command line (one of RequestReader's answered lines) to the running
// program of this user with the title and waits up to timeoutMilliseconds for its answer.
CommandReply sendCommand(const QString& applicationTitle, std::string_view requestLine,
                         int timeoutMilliseconds);

} // namespace platform
