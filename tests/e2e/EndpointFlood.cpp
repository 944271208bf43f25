// SPDX-License-Identifier: GPL-3.0-or-later
// A program of the same user that floods a running program's endpoint, for the end-to-end
// tests: it keeps up to COUNT connections to the socket open for SECONDS, sends nothing on
// most of them and a megabyte without a line break on every tenth, and makes a new connection
// for each one the endpoint drops. Then it prints how many connections it made and how many the
// endpoint dropped, and ends.
//   varoz-test-endpoint-flood SOCKET COUNT SECONDS
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int connectTo(const sockaddr_un& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the endpoint has hung up on the connection.
bool droppedByPeer(int fd) {
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOCKET COUNT SECONDS\n", argv[0]);
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path)
        return 2;
    std::strcpy(address.sun_path, argv[1]);
    const auto count = static_cast<std::size_t>(std::atoi(argv[2]));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    const std::string talk(1 << 20, 'x');
    std::vector<int> connections(count, -1);
    long made = 0;
    long dropped = 0;
    while (std::chrono::steady_clock::now() < until) {
        for (std::size_t i = 0; i < connections.size(); ++i) {
            int& fd = connections[i];
            if (fd >= 0 && droppedByPeer(fd)) {
                ::close(fd);
                fd = -1;
                ++dropped;
            }
            if (fd < 0) {
                fd = connectTo(address);
                if (fd >= 0) {
                    ++made;
                    if (i % 10 == 0)
                        ::send(fd, talk.data(), talk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (const int fd : connections)
        if (fd >= 0)
            ::close(fd);
    std::printf("%ld connections made, %ld dropped by the endpoint\n", made, dropped);
    return 0;
}
