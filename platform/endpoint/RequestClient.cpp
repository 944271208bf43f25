// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RequestClient.h"

#include "platform/RuntimeFolder.h"
#include "platform/endpoint/EndpointFiles.h"
#include "platform/files/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

using namespace endpoint_files;

// The longest answer a client reads: a status line with the longest texts a window shows.
constexpr std::size_t MaxReplySize = 4096;

bool processAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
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

// Sends the line to the first live endpoint of the title, looking in each of the user's
// runtime folders in their order; the connection that took it is left in fd. False when no
// endpoint took it.
bool postRequest(const QString& applicationTitle, std::string_view line, Descriptor& fd) {
    const std::string prefix = namePrefix(applicationTitle);
    for (const std::filesystem::path& folder : existingRuntimeFolders(longestName(prefix))) {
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
            // A program that was killed leaves its socket file behind, refusing every
            // connection.
            if (delivery == Delivery::Refused && !processAlive(pid))
                ::unlink(path.c_str());
        }
    }
    return false;
}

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

RequestClient::RequestClient(const QString& applicationTitle) : title_(applicationTitle) {}

bool RequestClient::post(std::string_view requestLine) const {
    Descriptor fd;
    return postRequest(title_, requestLine, fd);
}

RequestClient::Reply RequestClient::ask(std::string_view requestLine,
                                        int timeoutMilliseconds) const {
    const long long deadline = steadyMilliseconds() + timeoutMilliseconds;
    Descriptor fd;
    if (!postRequest(title_, requestLine, fd))
        return {};
    if (auto line = readReply(fd.get(), deadline))
        return {Reply::Outcome::Answered, std::move(*line)};
    return {Reply::Outcome::NoAnswer, {}};
}

} // namespace platform
