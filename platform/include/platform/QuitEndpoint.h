// The quit request between the two programs. A running program keeps an endpoint named by its
// application title ("VAROZ" for the timer); another program of the same user finds it by that
// title and asks it to quit, without waiting for an answer. The endpoints are local sockets in a
// folder of the user's own ($XDG_RUNTIME_DIR/ZUL, or /tmp/zul-<uid> with mode 0700), one per
// running program, named "<title>.<pid>", so that several copies each keep their own and a
// socket left by a killed program can be told from a live one.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace platform {

class QuitEndpoint : public QObject {
    Q_OBJECT
public:
    // Opens the endpoint of a program with this title. When it cannot be opened (no folder of
    // the user's own), the program runs without one and is never asked to quit.
    explicit QuitEndpoint(const QString& applicationTitle, QObject* parent = nullptr);
    ~QuitEndpoint() override;

    QuitEndpoint(const QuitEndpoint&) = delete;
    QuitEndpoint& operator=(const QuitEndpoint&) = delete;

    bool isListening() const;
    // The socket file of the endpoint; empty when it is not listening.
    const std::filesystem::path& socketPath() const { return path_; }

    // Takes at once, without the event loop, every request that is already waiting: used right
    // after the thread was blocked, so that a request that came meanwhile is acted on before
    // anything else. True (and quitRequested emitted) when there was one.
    bool takePendingRequest();

signals:
    // A program of the same user asked this one to quit.
    void quitRequested();

private:
    void acceptConnections();
    void serve(QLocalSocket* socket);

    QLocalServer* server_;
    std::filesystem::path path_;
    std::vector<QPointer<QLocalSocket>> clients_;
    int requestsTaken_ = 0;
};

// Finds a running program of this user with the title and asks it to quit; returns at once
// without an answer. Endpoints that refuse the connection are skipped, and their socket files
// removed when the program that made them has ended. False when no endpoint took the request.
bool postQuitRequest(const QString& applicationTitle);

} // namespace platform
