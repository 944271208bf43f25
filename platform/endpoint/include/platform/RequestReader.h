// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the one request that a connection to a program's endpoint may carry: one of the lines
// the program takes (RequestServer), each ended by a line feed, at the start of the connection.
// The bytes are taken as they come, in pieces of any size; the request is known, or refused, as
// soon as the bytes so far can begin no request any more, so that a client that talks on or
// sends a long line costs no more than the few bytes of a request. Pure logic, without sockets,
// so that it can be fuzzed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RequestReader {
public:
    enum class State { Incomplete, Taken, Refused };

    // A reader of a connection on which these lines are requests.
    explicit RequestReader(std::vector<std::string> lines);

    // Takes the next bytes of the connection; the state after them. Once the state is no
    // longer Incomplete, later bytes change nothing.
    State take(std::string_view bytes);
    // The connection has ended: a request not yet complete is refused.
    State end();
    State state() const { return state_; }
    // With State::Taken: the request's place among the lines.
    std::size_t request() const { return request_; }

private:
    std::vector<std::string> lines_;
    std::string line_;
    State state_ = State::Incomplete;
    std::size_t request_ = 0;
};

} // namespace platform
