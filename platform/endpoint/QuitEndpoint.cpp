#include "platform/QuitEndpoint.h"

#include "FileDescriptor.h"
#include "platform/RuntimeFolder.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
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

constexpr int Backlog = 16;
// After the system refused a new connection for want of descriptors or memory, the endpoint
// waits this long before it takes connections again; the refused one waits in the queue.
constexpr int AcceptPauseMilliseconds = 250;
// How long a raise request is tried again while the program that holds the title starts.
constexpr int RaiseAttempts = 50;
constexpr auto RaiseRetryDelay = std::chrono::milliseconds(20);
// How often a program waiting for the title tries the lock again.
constexpr auto TitleRetryDelay = std::chrono::milliseconds(50);

// The start of the endpoint names of a title: "<title>.".
std::string namePrefix(const QString& applicationTitle) {
    std::string prefix = applicationTitle.toUtf8().toStdString();
    std::replace(prefix.begin(), prefix.end(), '/', '_');
    return prefix + '.';
}

// The folder of the endpoints of a title: long enough names for the longest endpoint name,
// ".<title>.<pid>-<count>" with ten digits each.
std::filesystem::path endpointFolder(const std::string& prefix) {
    return userRuntimeFolder(1 + prefix.size() + 10 + 1 + 10);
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
           peer.uid == ::geteuid();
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
// system lets go when the process ends, however it ends. The descriptor of the held lock, or -1
// when another process holds it. Throws FileOpenError when the lock file is not a regular file
// of the user's own (a link, a named pipe): following it could let two programs hold "the" lock
// on different files.
int takeTitle(const std::filesystem::path& folder, const std::string& prefix) {
    const std::filesystem::path path = folder / (prefix + "lock");
    // Not inherited: a program this one starts must not hold the title after it ends.
    Descriptor fd(::open(path.c_str(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
    struct stat info {};
    if (!fd.valid()) {
        const int error = errno;
        if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            throw FileOpenError(path.string(), notRegularReason(info.st_mode));
        throw FileOpenError(path.string(), reasonText(error));
    }
    if (::fstat(fd.get(), &info) != 0)
        throw FileOpenError(path.string(), reasonText(errno));
    if (!S_ISREG(info.st_mode))
        throw FileOpenError(path.string(), notRegularReason(info.st_mode));
    if (info.st_uid != ::geteuid())
        throw FileOpenError(path.string(), "Owned by another user");
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
        return fd.release();
    if (errno == EWOULDBLOCK)
        return -1;
    throw FileOpenError(path.string(), reasonText(errno));
}

enum class Delivery { Sent, Refused, Failed };

// Connects to one endpoint and sends the request line without waiting: the line goes to the
// endpoint's queue. Refused tells a socket that nobody listens on any more. The connection is
// left in fd, for a request that is answered.
Delivery sendRequest(const std::filesystem::path& path, std::string_view line, Descriptor& fd) {
    const auto address = socketAddress(path);
    if (!address)
        return Delivery::Failed;
    fd = Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        return Delivery::Failed;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return errno == ECONNREFUSED ? Delivery::Refused : Delivery::Failed;
    if (sameUser(fd.get()) && ::send(fd.get(), line.data(), line.size(), MSG_NOSIGNAL) ==
                                  static_cast<ssize_t>(line.size()))
        return Delivery::Sent;
    return Delivery::Failed;
}

// Sends the line to the first live endpoint of the title; the connection that took it is left
// in fd. False when no endpoint took it.
bool postRequest(const QString& applicationTitle, std::string_view line, Descriptor& fd) {
    const std::string prefix = namePrefix(applicationTitle);
    std::filesystem::path folder;
    try {
        folder = endpointFolder(prefix);
    } catch (const Error&) {
        // A folder that is not safely the user's holds no endpoint of the user's programs.
        return false;
    }

    std::vector<std::pair<std::string, pid_t>> endpoints;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const auto pid = endpointPid(name, prefix);
        if (pid && entry.is_socket(error))
            endpoints.emplace_back(name, *pid);
    }
    std::sort(endpoints.begin(), endpoints.end());

    for (const auto& [name, pid] : endpoints) {
        const std::filesystem::path path = folder / name;
        const Delivery delivery = sendRequest(path, line, fd);
        if (delivery == Delivery::Sent)
            return true;
        // A program that was killed leaves its socket file behind, refusing every connection.
        if (delivery == Delivery::Refused && !processAlive(pid))
            ::unlink(path.c_str());
    }
    return false;
}

bool postRequest(const QString& applicationTitle, std::string_view line) {
    Descriptor fd;
    return postRequest(applicationTitle, line, fd);
}

// The longest answer a client reads: a status line with the longest texts a window shows.
constexpr std::size_t MaxReplySize = 4096;

std::atomic<int> endpointsMade{0};

// Milliseconds on the system's steady clock: the time a connection is given is real time, as
// the timers that enforce it run in real time.
long long steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// One accepted connection, read as its bytes come until its time is up.
struct QuitEndpoint::Connection {
    int fd;
    QSocketNotifier* notifier;
    long long deadline;
    RequestReader reader;
};

QuitEndpoint::QuitEndpoint(const QString& applicationTitle, Copies copies, QObject* parent)
    : QObject(parent), title_(applicationTitle) {
    try {
        openEndpoint(copies);
    } catch (const Error& error) {
        failure_ = error;
    }
}

void QuitEndpoint::openEndpoint(Copies copies) {
    const std::string prefix = namePrefix(title_);
    const std::filesystem::path folder = endpointFolder(prefix);
    if (copies == Copies::OnlyOne) {
        lock_ = takeTitle(folder, prefix);
        anotherRunning_ = lock_ == -1;
        if (anotherRunning_)
            return;
    }
    // The process id keeps the name apart from every other running program's; a second
    // endpoint of this process (tests make several) adds a count.
    const int count = endpointsMade++;
    std::string name = prefix + std::to_string(::getpid());
    if (count > 0)
        name += '-' + std::to_string(count);
    endpointPath_ = folder / name;
    listen();
}

void QuitEndpoint::listen() {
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
            emitRequests(taken);
        });
        acceptPause_ = new QTimer(this);
        acceptPause_->setSingleShot(true);
        acceptPause_->setInterval(AcceptPauseMilliseconds);
        connect(acceptPause_, &QTimer::timeout, this, &QuitEndpoint::updateListening);
    }
    listenerNotifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, [this] {
        std::vector<Request> taken;
        acceptConnections(taken);
        emitRequests(taken);
    });
}

void QuitEndpoint::stopListening() {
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

bool QuitEndpoint::listenAgain() {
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

bool QuitEndpoint::waitForTitle(std::chrono::milliseconds patience) {
    if (!anotherRunning_)
        return isListening();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    try {
        const std::string prefix = namePrefix(title_);
        const std::filesystem::path folder = endpointFolder(prefix);
        while (true) {
            lock_ = takeTitle(folder, prefix);
            if (lock_ >= 0)
                break;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(TitleRetryDelay);
        }
        anotherRunning_ = false;
        openEndpoint(Copies::Many);
    } catch (const Error& error) {
        anotherRunning_ = false;
        failure_ = error;
        return false;
    }
    return true;
}

QuitEndpoint::~QuitEndpoint() {
    stopListening();
    if (lock_ >= 0)
        ::close(lock_);
}

void QuitEndpoint::acceptConnections(std::vector<Request>& taken) {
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
            Connection{fd, notifier, steadyMilliseconds() + RequestTimeoutMilliseconds, {}}));
        Connection* connection = connections_.back().get();
        connect(notifier, &QSocketNotifier::activated, this, [this, connection] {
            std::vector<Request> requests;
            serve(connection, requests);
            emitRequests(requests);
        });
        // The request may have come with the connection.
        serve(connection, taken);
    }
    updateListening();
    scheduleExpiry();
}

void QuitEndpoint::serve(Connection* connection, std::vector<Request>& taken) {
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
    const RequestReader::State state = connection->reader.state();
    if (RequestReader::answered(state)) {
        taken.push_back({state, connection->fd});
        connection->fd = -1;
    } else if (state != RequestReader::State::Refused) {
        taken.push_back({state});
    }
    drop(connection);
}

void QuitEndpoint::expireConnections(std::vector<Request>& taken) {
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

void QuitEndpoint::drop(Connection* connection) {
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

void QuitEndpoint::updateListening() {
    if (listenerNotifier_)
        listenerNotifier_->setEnabled(connections_.size() < MaxConnections &&
                                      !acceptPause_->isActive());
}

void QuitEndpoint::scheduleExpiry() {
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

void QuitEndpoint::emitRequests(const std::vector<Request>& taken) {
    for (const Request& request : taken) {
        if (request.state == RequestReader::State::Quit)
            emit quitRequested();
        else if (request.state == RequestReader::State::Raise)
            emit raiseRequested();
        else
            answer(request);
    }
}

// The answer is a few bytes on a socket that has just been read: it goes to the socket's buffer
// at once, or the client, which has stopped reading, loses it; the program never waits.
void QuitEndpoint::answer(const Request& request) {
    const Descriptor connection(request.replyTo);
    std::string line = commandHandler_ ? commandHandler_(request.state) : "error";
    std::replace(line.begin(), line.end(), '\n', ' ');
    line += '\n';
    (void)::send(connection.get(), line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool QuitEndpoint::takePendingRequest() {
    if (listener_ < 0)
        return false;
    std::vector<Connection*> earlier;
    for (const auto& connection : connections_)
        earlier.push_back(connection.get());
    std::vector<Request> taken;
    // Connections accepted before the wait whose request came during it; serving one drops no
    // other.
    for (Connection* connection : earlier)
        serve(connection, taken);
    acceptConnections(taken);
    emitRequests(taken);
    return std::any_of(taken.begin(), taken.end(), [](const Request& request) {
        return request.state == RequestReader::State::Quit;
    });
}

bool postQuitRequest(const QString& applicationTitle) {
    return postRequest(applicationTitle, QuitRequestLine);
}

bool postRaiseRequest(const QString& applicationTitle) {
    for (int attempt = 0; attempt < RaiseAttempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(RaiseRetryDelay);
        if (postRequest(applicationTitle, RaiseRequestLine))
            return true;
    }
    return false;
}

namespace {

// Reads the answer's line from the connection until its line feed, its end or the deadline.
std::optional<std::string> readReply(int fd, long long deadline) {
    std::string reply;
    char bytes[256];
    while (reply.size() < MaxReplySize) {
        const long long wait = deadline - steadyMilliseconds();
        if (wait <= 0)
            return std::nullopt;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min(wait, 1000LL)));
        if (polled < 0 && errno != EINTR)
            return std::nullopt;
        if (polled <= 0)
            continue;
        const ssize_t size = ::read(fd, bytes, sizeof bytes);
        if (size < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (size <= 0)
            break;
        reply.append(bytes, static_cast<std::size_t>(size));
        if (const auto end = reply.find('\n'); end != std::string::npos)
            return reply.substr(0, end);
    }
    // A connection closed without a whole line: the program took the request but did not answer.
    return std::nullopt;
}

} // namespace

CommandReply sendCommand(const QString& applicationTitle, std::string_view requestLine,
                         int timeoutMilliseconds) {
    const long long deadline = steadyMilliseconds() + timeoutMilliseconds;
    Descriptor fd;
    if (!postRequest(applicationTitle, requestLine, fd))
        return {};
    if (auto line = readReply(fd.get(), deadline))
        return {CommandReply::Outcome::Answered, std::move(*line)};
    return {CommandReply::Outcome::NoAnswer, {}};
}

} // namespace platform
