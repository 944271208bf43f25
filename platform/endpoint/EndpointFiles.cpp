// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/endpoint/EndpointFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::endpoint_files {

std::string namePrefix(const QString& applicationTitle) {
    std::string prefix = applicationTitle.toUtf8().toStdString();
    // A slash would split the name into folders. "A/B" and "A_B" therefore share one prefix,
    // "A_B.".
    std::replace(prefix.begin(), prefix.end(), '/', '_');
    return prefix + '.';
}

std::size_t longestName(const std::string& prefix) {
    // For "VAROZ." this is 1 + 6 + 10 + 1 + 10 = 28.
    return 1 + prefix.size() + 10 + 1 + 10;
}

std::optional<pid_t> endpointPid(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    const auto isNumber = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Without a dash the whole rest is the process id. "VAROZ.12-3" gives 12, while "VAROZ.lock"
    // and "VAROZ.12-" give nothing.
    const auto dash = name.find('-');
    const std::string_view pid = name.substr(0, dash);
    if (!isNumber(pid) || (dash != std::string_view::npos && !isNumber(name.substr(dash + 1))))
        return std::nullopt;
    const long value = std::strtol(std::string(pid).c_str(), nullptr, 10);
    // Ten digits can exceed pid_t: 4294967297 would narrow to 1, another process.
    if (value <= 0 || value > INT32_MAX)
        return std::nullopt;
    return static_cast<pid_t>(value);
}

std::optional<sockaddr_un> socketAddress(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // Equal length is refused too, as the copy below includes the terminating null.
    if (text.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

bool sameUser(int socketDescriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // Credentials that cannot be read count as another user's.
    return ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

long long steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace platform::endpoint_files
