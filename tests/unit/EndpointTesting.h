// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the endpoint share: the title their programs go by, requests posted and
// asked as the other programs send them, the requests a server took, and a client's raw
// connection.
#pragma once

#include "platform/RequestClient.h"
#include "platform/RequestServer.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace endpoint_testing {

// The lines of the two requests without an answer, as the programs send them.
inline constexpr std::string_view QuitLine = "quit\n";
inline constexpr std::string_view RaiseLine = "raise\n";

// The title the tests' programs go by.
inline const QString Title = QStringLiteral("VAROZ");

// Posts quit or raise to the program of the title, as the uninstaller and a second start do;
// whether it was delivered.
bool postQuit(const QString& title = Title);
bool postRaise(const QString& title = Title);

// Asks the program of the title a request from another thread, as another program would, while
// this thread's event loop lets a server here answer it; nothing when no reply came in ten
// seconds.
std::optional<platform::RequestClient::Reply> askServed(const QString& title,
                                                        std::string_view line);

// The requests a server took, in their order: it is given quit and raise, whose handlers
// record them.
class Taken {
public:
    explicit Taken(platform::RequestServer& server);

    int quits() const { return count("quit"); }
    int raises() const { return count("raise"); }
    const std::vector<std::string>& order() const { return order_; }
    // Runs the event loop until the server has taken that many quit requests in all (at most a
    // generous while); whether it has.
    bool waitForQuits(int count = 1) const;
    bool waitForRaises(int count = 1) const;

private:
    int count(const std::string& request) const;

    std::vector<std::string> order_;
};

// Connects to an endpoint as a client of the same user would; -1 when it cannot.
int connectTo(const std::filesystem::path& socket);
// Writes the bytes on the connection; whether all went.
bool send(int fd, const std::string& bytes);

} // namespace endpoint_testing
