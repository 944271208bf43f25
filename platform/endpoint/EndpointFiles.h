// SPDX-License-Identifier: GPL-3.0-or-later
// What the one-copy lock, the request server and the request client share: the names of a
// title's files in the runtime folder (platform/RuntimeFolder.h) and the address of a socket.
// The files of the title "VAROZ": "VAROZ.<pid>", the socket of the running program with that
// process id ("VAROZ.<pid>-<n>" for a further one of the same process), ".VAROZ.<pid>" while it
// is made; "VAROZ.lock", the one-copy lock; "VAROZ.closing", held while the program closes.
// Private to the endpoint.
#pragma once

#include <QString>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <sys/un.h>

namespace platform::endpoint_files {

// The start of every name of a title: "<title>.".
std::string namePrefix(const QString& applicationTitle);

// The longest name of the title's files: ".<title>.<pid>-<count>" with ten digits each.
std::size_t longestName(const std::string& prefix);

// The process id in a socket's name "<title>.<pid>" or "<title>.<pid>-<n>"; empty for any other
// name.
std::optional<pid_t> endpointPid(std::string_view name, std::string_view prefix);

// The address of a socket file; empty when the path is too long for one.
std::optional<sockaddr_un> socketAddress(const std::filesystem::path& path);

// Whether the peer of a connected socket is a process of this user.
bool sameUser(int socketDescriptor);

// Milliseconds on the system's steady clock: the time a connection is given is real time.
long long steadyMilliseconds();

} // namespace platform::endpoint_files
