// Reads the one request that a connection to a program's endpoint may carry: one of the lines
// below, ended by a line feed, at the start of the connection. The bytes are taken as they come,
// in pieces of any size; the request is known, or refused, as soon as the bytes so far can begin
// no request any more, so that a client that talks on or sends a long line costs no more than
// the few bytes of a request. Pure logic, without sockets, so that it can be fuzzed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The requests, as a client sends them. Quit and raise get no answer; the others (the timer's
// command line) get one line back on the same connection.
inline constexpr std::string_view QuitRequestLine = "quit\n";
inline constexpr std::string_view RaiseRequestLine = "raise\n";
inline constexpr std::string_view StartRequestLine = "start\n";
inline constexpr std::string_view StopRequestLine = "stop\n";
inline constexpr std::string_view ToggleRequestLine = "toggle\n";
inline constexpr std::string_view StatusRequestLine = "status\n";

class RequestReader {
public:
    enum class State { Incomplete, Quit, Raise, Start, Stop, Toggle, Status, Refused };

    // Takes the next bytes of the connection; the state after them. Once the state is no
    // longer Incomplete, later bytes change nothing.
    State take(std::string_view bytes);
    // The connection has ended: a request not yet complete is refused.
    State end();
    State state() const { return state_; }

    // Whether the request is one that the sender waits to have answered.
    static bool answered(State state);
    // The line of a request; empty for Incomplete and Refused.
    static std::string_view lineOf(State state);

private:
    std::string line_;
    State state_ = State::Incomplete;
};

} // namespace platform
