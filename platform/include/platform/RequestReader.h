// Reads the one request that a connection to a program's endpoint may carry: the line "quit" or
// "raise", ended by a line feed, at the start of the connection. The bytes are taken as they
// come, in pieces of any size; the request is known, or refused, as soon as the bytes so far
// can begin no request any more, so that a client that talks on or sends a long line costs no
// more than the few bytes of a request. Pure logic, without sockets, so that it can be fuzzed.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The two requests, as a client sends them.
inline constexpr std::string_view QuitRequestLine = "quit\n";
inline constexpr std::string_view RaiseRequestLine = "raise\n";

class RequestReader {
public:
    enum class State { Incomplete, Quit, Raise, Refused };

    // Takes the next bytes of the connection; the state after them. Once the state is no
    // longer Incomplete, later bytes change nothing.
    State take(std::string_view bytes);
    // The connection has ended: a request not yet complete is refused.
    State end();
    State state() const { return state_; }

private:
    std::string line_;
    State state_ = State::Incomplete;
};

} // namespace platform
