// SPDX-License-Identifier: GPL-3.0-or-later
// The endpoint on Windows: a named pipe of the user's session (endpoint_names::pipeName), its
// instances served from the event loop as their connections, reads and writes complete
// (overlapped, each with an event that a QWinEventNotifier watches). The pipe's default security
// lets only its owner, the system and the administrators write to it, and remote clients are
// rejected, so only the same user is heard. One instance waits for a connection while fewer than
// MaxConnections are held; a connection that has not brought its request in time is dropped.
#include "platform/RequestServer.h"

#include "platform/Clock.h"
#include "platform/RequestReader.h"
#include "platform/endpoint/EndpointNameWindows.h"
#include "platform/errors/SystemError.h"

#include <QTimer>
#include <QWinEventNotifier>
#include <algorithm>
#include <windows.h>

namespace platform {

namespace {

constexpr DWORD PipeBufferBytes = 512;
// How long an answer may take to be written to its client.
constexpr DWORD AnswerMilliseconds = 500;
int connectionsMade = 0;

// Whether the client has closed its end of the pipe: a sender that was told that no answer came
// and went.
bool senderGone(HANDLE pipe) {
    DWORD available = 0;
    return !PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr);
}

} // namespace

struct RequestServer::Connection {
    enum class Stage { Waiting, Reading, Answered };
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;
    OVERLAPPED overlapped{};
    QWinEventNotifier* notifier = nullptr;
    Stage stage = Stage::Waiting;
    long long deadline = 0;
    char buffer[64] = {};
    RequestReader reader;
    // Names the connection in a request taken from it.
    int id = 0;
    // An operation has been started and not yet seen to complete: only then is there anything
    // to cancel, or an event to wait for, when the connection is dropped.
    bool pending = false;

    // Records how the operation just started went; false when it failed at once.
    bool started(BOOL result) {
        pending = result || GetLastError() == ERROR_IO_PENDING;
        return pending;
    }

    explicit Connection(std::vector<std::string> lines) : reader(std::move(lines)) {}
};

RequestServer::RequestServer(const QString& applicationTitle, QObject* parent) : QObject(parent) {
    endpointPath_ = std::filesystem::path(endpoint_names::pipeName(applicationTitle));
    expiryTimer_ = new QTimer(this);
    expiryTimer_->setSingleShot(true);
    connect(expiryTimer_, &QTimer::timeout, this, [this] {
        std::vector<Request> taken;
        expireConnections(taken);
        handle(taken);
    });
    try {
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
    listener_ = 0;
    updateListening();
    if (connections_.empty()) {
        listener_ = -1;
        throw FileCreateError(narrowPath(endpointPath_), lastSystemReason());
    }
}

// A new instance of the pipe that waits for its client.
void RequestServer::acceptConnections(std::vector<Request>&) {
    auto connection = std::make_unique<Connection>(lines_);
    // The first instance must be the pipe's first: another program that made the pipe would
    // otherwise hear this one's requests.
    const DWORD firstInstance = connections_.empty() ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0;
    connection->pipe = CreateNamedPipeW(
        endpointPath_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | firstInstance,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, PipeBufferBytes, PipeBufferBytes, 0, nullptr);
    if (connection->pipe == INVALID_HANDLE_VALUE)
        return;
    connection->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    connection->overlapped.hEvent = connection->event;
    if (!ConnectNamedPipe(connection->pipe, &connection->overlapped)) {
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_CONNECTED) {
            SetEvent(connection->event);
        } else if (error != ERROR_IO_PENDING) {
            CloseHandle(connection->pipe);
            CloseHandle(connection->event);
            return;
        } else {
            connection->pending = true;
        }
    }
    Connection* made = connection.get();
    made->id = ++connectionsMade;
    made->notifier = new QWinEventNotifier(made->event, this);
    connect(made->notifier, &QWinEventNotifier::activated, this, [this, made] {
        std::vector<Request> taken;
        serve(made, taken);
        handle(taken);
    });
    connections_.push_back(std::move(connection));
}

void RequestServer::updateListening() {
    if (listener_ < 0)
        return;
    const bool waiting = std::any_of(connections_.begin(), connections_.end(), [](const auto& c) {
        return c->stage == Connection::Stage::Waiting;
    });
    std::vector<Request> none;
    if (!waiting && connections_.size() < MaxConnections)
        acceptConnections(none);
}

void RequestServer::serve(Connection* connection, std::vector<Request>& taken) {
    // Only once its last operation has completed: how many bytes it moved.
    if (WaitForSingleObject(connection->event, 0) != WAIT_OBJECT_0)
        return;
    DWORD bytes = 0;
    const bool failed =
        !GetOverlappedResult(connection->pipe, &connection->overlapped, &bytes, FALSE);
    if (failed && GetLastError() == ERROR_IO_INCOMPLETE)
        return;
    connection->pending = false;
    switch (connection->stage) {
    case Connection::Stage::Waiting:
        if (failed) {
            drop(connection);
            break;
        }
        connection->stage = Connection::Stage::Reading;
        // The lines taken now, also those given after the instance was made.
        connection->reader = RequestReader(lines_);
        connection->deadline = monotonicMilliseconds() + RequestTimeoutMilliseconds;
        scheduleExpiry();
        bytes = 0;
        break;
    case Connection::Stage::Reading:
        if (failed) {
            connection->reader.end();
            drop(connection);
            updateListening();
            return;
        }
        if (connection->reader.take(std::string_view(connection->buffer, bytes)) ==
            RequestReader::State::Taken) {
            taken.push_back({connection->reader.request(), connection->id});
            connection->stage = Connection::Stage::Answered;
            updateListening();
            return;
        }
        if (connection->reader.state() == RequestReader::State::Refused) {
            drop(connection);
            updateListening();
            return;
        }
        break;
    case Connection::Stage::Answered:
        // The client has read its answer, or gone.
        drop(connection);
        updateListening();
        return;
    }
    // The next bytes of the request.
    ResetEvent(connection->event);
    if (!connection->started(ReadFile(connection->pipe, connection->buffer,
                                      sizeof connection->buffer, nullptr,
                                      &connection->overlapped))) {
        connection->reader.end();
        drop(connection);
    }
    updateListening();
}

void RequestServer::expireConnections(std::vector<Request>&) {
    const long long now = monotonicMilliseconds();
    std::vector<Connection*> expired;
    for (const auto& connection : connections_)
        if (connection->stage != Connection::Stage::Waiting && connection->deadline <= now)
            expired.push_back(connection.get());
    for (Connection* connection : expired)
        drop(connection);
    updateListening();
    scheduleExpiry();
}

void RequestServer::scheduleExpiry() {
    long long next = 0;
    for (const auto& connection : connections_)
        if (connection->stage != Connection::Stage::Waiting &&
            (next == 0 || connection->deadline < next))
            next = connection->deadline;
    if (next == 0)
        return;
    expiryTimer_->start(static_cast<int>(std::max(0LL, next - monotonicMilliseconds()) + 1));
}

void RequestServer::drop(Connection* connection) {
    const auto at = std::find_if(connections_.begin(), connections_.end(),
                                 [connection](const auto& c) { return c.get() == connection; });
    if (at == connections_.end())
        return;
    if (connection->pending) {
        CancelIoEx(connection->pipe, &connection->overlapped);
        DWORD ignored = 0;
        GetOverlappedResult(connection->pipe, &connection->overlapped, &ignored, TRUE);
    }
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    CloseHandle(connection->pipe);
    CloseHandle(connection->event);
    connections_.erase(at);
}

void RequestServer::handle(const std::vector<Request>& taken) {
    for (const Request& request : taken) {
        // The sender was told that no answer came: what it asked is not done behind its back.
        if (senders_[request.handler] == Sender::Waits) {
            const auto waiting =
                std::find_if(connections_.begin(), connections_.end(),
                             [&request](const auto& c) { return c->id == request.replyTo; });
            if (waiting == connections_.end())
                continue;
            if (senderGone((*waiting)->pipe)) {
                drop(waiting->get());
                updateListening();
                continue;
            }
        }
        // A copy: a handler may give the server another request to take.
        const Handler handler = handlers_[request.handler];
        std::optional<std::string> answer = handler();
        // The connection by which it came, unless a handler stopped the server meanwhile.
        const auto at =
            std::find_if(connections_.begin(), connections_.end(),
                         [&request](const auto& c) { return c->id == request.replyTo; });
        if (at == connections_.end())
            continue;
        Connection* connection = at->get();
        if (answer) {
            std::replace(answer->begin(), answer->end(), '\n', ' ');
            *answer += '\n';
            ResetEvent(connection->event);
            DWORD written = 0;
            if (connection->started(WriteFile(connection->pipe, answer->data(),
                                              static_cast<DWORD>(answer->size()), nullptr,
                                              &connection->overlapped)))
                WaitForSingleObject(connection->event, AnswerMilliseconds);
            if (!GetOverlappedResult(connection->pipe, &connection->overlapped, &written, FALSE) &&
                GetLastError() == ERROR_IO_INCOMPLETE) {
                // A client that does not read its answer is not waited for.
                drop(connection);
                continue;
            }
            connection->pending = false;
        }
        // The connection ends when the client closes it (or its time is up): closing it at once
        // would drop an answer not yet read.
        ResetEvent(connection->event);
        if (!connection->started(ReadFile(connection->pipe, connection->buffer,
                                          sizeof connection->buffer, nullptr,
                                          &connection->overlapped)))
            drop(connection);
    }
}

void RequestServer::stopListening() {
    listener_ = -1;
    while (!connections_.empty())
        drop(connections_.front().get());
}

bool RequestServer::listenAgain() {
    if (listener_ >= 0)
        return true;
    if (endpointPath_.empty())
        return false;
    try {
        listen();
        failure_.reset();
    } catch (const Error& error) {
        failure_ = error;
        return false;
    }
    return true;
}

std::size_t RequestServer::takePendingRequests() {
    if (listener_ < 0)
        return 0;
    std::vector<Request> taken;
    // Each connection whose operation has completed goes on, until none has: a client that
    // connected and wrote during the wait is read to its request at once.
    for (bool progress = true; progress;) {
        progress = false;
        std::vector<Connection*> ready;
        for (const auto& connection : connections_)
            if (connection->stage != Connection::Stage::Answered &&
                WaitForSingleObject(connection->event, 0) == WAIT_OBJECT_0)
                ready.push_back(connection.get());
        for (Connection* connection : ready) {
            serve(connection, taken);
            progress = true;
        }
    }
    handle(taken);
    return taken.size();
}

} // namespace platform
