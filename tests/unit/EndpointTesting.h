// What the tests of the endpoint share: the requests a server took and a client's raw
// connection.
#pragma once

#include "platform/RequestServer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace endpoint_testing {

// The lines of the two requests without an answer, as the programs send them.
inline constexpr std::string_view QuitLine = "quit\n";
inline constexpr std::string_view RaiseLine = "raise\n";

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
