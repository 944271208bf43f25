#include "platform/QuitEndpoint.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// The one request there is: a line of its own.
constexpr char Request[] = "quit\n";
constexpr qint64 RequestSize = sizeof Request - 1;
// A client that sends more than this without a line break is not one of ours.
constexpr qint64 MaxLine = 64;
// Connections taken in one go by takePendingRequest, so that a flood cannot keep it busy.
constexpr int MaxWaiting = 64;

// The folder of the user's endpoints, made when missing. Empty when it exists but is not a
// folder owned by the user, so that nobody else can put a socket there.
std::optional<std::filesystem::path> endpointFolder() {
    std::filesystem::path folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        folder = std::filesystem::path(runtime) / "ZUL";
    else
        folder = std::filesystem::path("/tmp") / ("zul-" + std::to_string(::getuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return std::nullopt;
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return std::nullopt;
    return folder;
}

// The start of the endpoint names of a title: "<title>.".
std::string namePrefix(const QString& applicationTitle) {
    std::string prefix = applicationTitle.toUtf8().toStdString();
    std::replace(prefix.begin(), prefix.end(), '/', '_');
    return prefix + '.';
}

// The process id in an endpoint name "<title>.<pid>" or "<title>.<pid>-<n>"; empty for any
// other name.
std::optional<pid_t> endpointPid(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    const auto isNumber = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto dash = name.find('-');
    const std::string_view pid = name.substr(0, dash);
    if (!isNumber(pid) || (dash != std::string_view::npos && !isNumber(name.substr(dash + 1))))
        return std::nullopt;
    const long value = std::strtol(std::string(pid).c_str(), nullptr, 10);
    if (value <= 0 || value > INT32_MAX)
        return std::nullopt;
    return static_cast<pid_t>(value);
}

bool processAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool sameUser(int socketDescriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

enum class Delivery { Sent, Refused, Failed };

// Sends the request to one endpoint without waiting: the connection is made, the line goes to
// the endpoint's queue and the connection is closed. Refused tells a socket that nobody listens
// on any more.
Delivery sendRequest(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof address.sun_path)
        return Delivery::Failed;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Delivery::Failed;
    Delivery result = Delivery::Failed;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        result = errno == ECONNREFUSED ? Delivery::Refused : Delivery::Failed;
    else if (sameUser(fd) && ::send(fd, Request, RequestSize, MSG_NOSIGNAL) == RequestSize)
        result = Delivery::Sent;
    ::close(fd);
    return result;
}

std::atomic<int> endpointsMade{0};

} // namespace

QuitEndpoint::QuitEndpoint(const QString& applicationTitle, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &QuitEndpoint::acceptConnections);

    const auto folder = endpointFolder();
    if (!folder)
        return;
    // The process id keeps the name apart from every other running program's; a second
    // endpoint of this process (tests make several) adds a count.
    const int count = endpointsMade++;
    std::string name = namePrefix(applicationTitle) + std::to_string(::getpid());
    if (count > 0)
        name += '-' + std::to_string(count);
    const std::filesystem::path path = *folder / name;
    // A file of this name is left by an ended program that had this process id.
    ::unlink(path.c_str());
    if (server_->listen(QString::fromStdString(path.native())))
        path_ = path;
}

QuitEndpoint::~QuitEndpoint() {
    // Closing the server also removes its socket file.
    server_->close();
}

bool QuitEndpoint::isListening() const {
    return server_->isListening();
}

void QuitEndpoint::acceptConnections() {
    std::erase_if(clients_, [](const QPointer<QLocalSocket>& client) { return client.isNull(); });
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
        clients_.emplace_back(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        // The request may have come with the connection.
        serve(socket);
    }
}

void QuitEndpoint::serve(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        if (socket->readLine(MaxLine + 1) == Request) {
            // One request per connection; the sender does not wait for more.
            socket->abort();
            ++requestsTaken_;
            emit quitRequested();
            return;
        }
    }
    if (socket->bytesAvailable() > MaxLine)
        socket->abort();
}

bool QuitEndpoint::takePendingRequest() {
    if (!server_->isListening())
        return false;
    const int before = requestsTaken_;
    for (int i = 0; i < MaxWaiting; ++i) {
        bool timedOut = false;
        server_->waitForNewConnection(0, &timedOut);
        if (timedOut)
            break;
    }
    const std::vector<QPointer<QLocalSocket>> clients = clients_;
    for (const QPointer<QLocalSocket>& socket : clients) {
        if (!socket || socket->state() != QLocalSocket::ConnectedState)
            continue;
        socket->waitForReadyRead(0);
        if (socket)
            serve(socket);
    }
    return requestsTaken_ > before;
}

bool postQuitRequest(const QString& applicationTitle) {
    const auto folder = endpointFolder();
    if (!folder)
        return false;
    const std::string prefix = namePrefix(applicationTitle);

    std::vector<std::pair<std::string, pid_t>> endpoints;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto pid = endpointPid(name, prefix);
        if (pid && entry.is_socket(error))
            endpoints.emplace_back(name, *pid);
    }
    std::sort(endpoints.begin(), endpoints.end());

    for (const auto& [name, pid] : endpoints) {
        const std::filesystem::path path = *folder / name;
        const Delivery delivery = sendRequest(path);
        if (delivery == Delivery::Sent)
            return true;
        // A program that was killed leaves its socket file behind, refusing every connection.
        if (delivery == Delivery::Refused && !processAlive(pid))
            ::unlink(path.c_str());
    }
    return false;
}

} // namespace platform
