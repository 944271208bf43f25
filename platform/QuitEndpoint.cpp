#include "platform/QuitEndpoint.h"

#include <QSocketNotifier>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// The requests: a line each, one per connection.
constexpr std::string_view QuitLine = "quit\n";
constexpr std::string_view RaiseLine = "raise\n";
// A client that sends more than this without a line break is not one of ours.
constexpr std::size_t MaxLine = 64;
// Connections taken in one go, so that a flood cannot keep the program busy.
constexpr int MaxWaiting = 64;
constexpr int Backlog = 16;
// How long a raise request is tried again while the program that holds the title starts.
constexpr int RaiseAttempts = 50;
constexpr auto RaiseRetryDelay = std::chrono::milliseconds(20);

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

// The address of a socket file; empty when the path is too long for one.
std::optional<sockaddr_un> socketAddress(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

// Takes the title for this process: a lock on "<title>.lock" beside the endpoints, which the
// system lets go when the process ends, however it ends. The descriptor of the held lock, -1
// when another process holds it, or -2 when it cannot be had at all.
int takeTitle(const std::filesystem::path& folder, const std::string& prefix) {
    const std::filesystem::path path = folder / (prefix + "lock");
    // Not inherited: a program this one starts must not hold the title after it ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -2;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return held ? -1 : -2;
}

enum class Delivery { Sent, Refused, Failed };

// Sends a request to one endpoint without waiting: the connection is made, the line goes to the
// endpoint's queue and the connection is closed. Refused tells a socket that nobody listens on
// any more.
Delivery sendRequest(const std::filesystem::path& path, std::string_view line) {
    const auto address = socketAddress(path);
    if (!address)
        return Delivery::Failed;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Delivery::Failed;
    Delivery result = Delivery::Failed;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        result = errno == ECONNREFUSED ? Delivery::Refused : Delivery::Failed;
    else if (sameUser(fd) && ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) ==
                                 static_cast<ssize_t>(line.size()))
        result = Delivery::Sent;
    ::close(fd);
    return result;
}

// Sends the line to the first live endpoint of the title.
bool postRequest(const QString& applicationTitle, std::string_view line) {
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
        const Delivery delivery = sendRequest(path, line);
        if (delivery == Delivery::Sent)
            return true;
        // A program that was killed leaves its socket file behind, refusing every connection.
        if (delivery == Delivery::Refused && !processAlive(pid))
            ::unlink(path.c_str());
    }
    return false;
}

std::atomic<int> endpointsMade{0};

} // namespace

// One accepted connection, read as its bytes come.
struct QuitEndpoint::Connection {
    int fd;
    QSocketNotifier* notifier;
    std::string received;
};

QuitEndpoint::QuitEndpoint(const QString& applicationTitle, Copies copies, QObject* parent)
    : QObject(parent) {
    const auto folder = endpointFolder();
    if (!folder)
        return;
    const std::string prefix = namePrefix(applicationTitle);
    if (copies == Copies::OnlyOne) {
        lock_ = takeTitle(*folder, prefix);
        anotherRunning_ = lock_ == -1;
        // Without a lock of its own (no place for one) the program runs, as it would without
        // an endpoint.
        if (anotherRunning_)
            return;
    }
    // The process id keeps the name apart from every other running program's; a second
    // endpoint of this process (tests make several) adds a count.
    const int count = endpointsMade++;
    std::string name = prefix + std::to_string(::getpid());
    if (count > 0)
        name += '-' + std::to_string(count);
    const std::filesystem::path path = *folder / name;
    // The socket is made under a name of its own and given its endpoint name once it listens,
    // so that a sender never finds an endpoint that refuses it because it is not ready yet.
    const std::filesystem::path unready = *folder / ("." + name);
    const auto address = socketAddress(unready);
    if (!address)
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    ::unlink(unready.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        ::close(fd);
        return;
    }
    // The rename replaces a file of the endpoint's name, left by an ended program that had this
    // process id.
    if (::chmod(unready.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, Backlog) != 0 ||
        ::rename(unready.c_str(), path.c_str()) != 0) {
        ::unlink(unready.c_str());
        ::close(fd);
        return;
    }
    listener_ = fd;
    path_ = path;
    listenerNotifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, [this] {
        std::vector<Request> taken;
        acceptConnections(taken);
        emitRequests(taken);
    });
}

QuitEndpoint::~QuitEndpoint() {
    while (!connections_.empty())
        drop(connections_.back().get());
    if (listener_ >= 0) {
        listenerNotifier_->setEnabled(false);
        ::unlink(path_.c_str());
        ::close(listener_);
    }
    if (lock_ >= 0)
        ::close(lock_);
}

void QuitEndpoint::acceptConnections(std::vector<Request>& taken) {
    for (int i = 0; i < MaxWaiting; ++i) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // A client that gave up before it was taken is no reason to stop.
            if (errno == ECONNABORTED || errno == EINTR)
                continue;
            return;
        }
        if (!sameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connections_.push_back(std::make_unique<Connection>(Connection{fd, notifier, {}}));
        Connection* connection = connections_.back().get();
        connect(notifier, &QSocketNotifier::activated, this, [this, connection] {
            std::vector<Request> requests;
            serve(connection, requests);
            emitRequests(requests);
        });
        // The request may have come with the connection.
        serve(connection, taken);
    }
}

void QuitEndpoint::serve(Connection* connection, std::vector<Request>& taken) {
    char bytes[MaxLine + 1];
    bool ended = false;
    while (connection->received.size() <= MaxLine &&
           connection->received.find('\n') == std::string::npos) {
        const ssize_t size = ::read(connection->fd, bytes, sizeof bytes);
        if (size > 0) {
            connection->received.append(bytes, static_cast<std::size_t>(size));
            continue;
        }
        if (size < 0 && errno == EINTR)
            continue;
        // The end of the connection, or nothing more for now.
        ended = size == 0 || errno != EAGAIN;
        break;
    }
    const std::size_t lineEnd = connection->received.find('\n');
    if (lineEnd == std::string::npos && !ended && connection->received.size() <= MaxLine)
        return;
    // One request per connection, its first line; the sender does not wait for more.
    const std::string_view line =
        lineEnd == std::string::npos
            ? std::string_view()
            : std::string_view(connection->received).substr(0, lineEnd + 1);
    if (line == QuitLine)
        taken.push_back(Request::Quit);
    else if (line == RaiseLine)
        taken.push_back(Request::Raise);
    drop(connection);
}

void QuitEndpoint::drop(Connection* connection) {
    // The notifier may be the one whose signal runs now: it is switched off before its socket
    // closes and deleted later.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    ::close(connection->fd);
    std::erase_if(connections_, [connection](const std::unique_ptr<Connection>& each) {
        return each.get() == connection;
    });
}

void QuitEndpoint::emitRequests(const std::vector<Request>& taken) {
    for (const Request request : taken) {
        if (request == Request::Quit)
            emit quitRequested();
        else
            emit raiseRequested();
    }
}

bool QuitEndpoint::takePendingRequest() {
    if (listener_ < 0)
        return false;
    std::vector<Connection*> earlier;
    for (const auto& connection : connections_)
        earlier.push_back(connection.get());
    std::vector<Request> taken;
    // Connections accepted before the wait whose line came during it; serving one drops no
    // other.
    for (Connection* connection : earlier)
        serve(connection, taken);
    acceptConnections(taken);
    emitRequests(taken);
    return std::find(taken.begin(), taken.end(), Request::Quit) != taken.end();
}

bool postQuitRequest(const QString& applicationTitle) {
    return postRequest(applicationTitle, QuitLine);
}

bool postRaiseRequest(const QString& applicationTitle) {
    for (int attempt = 0; attempt < RaiseAttempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(RaiseRetryDelay);
        if (postRequest(applicationTitle, RaiseLine))
            return true;
    }
    return false;
}

} // namespace platform
