// Fuzz target of the endpoint's request reader. The first byte of an input chooses how the rest,
// the bytes a client sends on one connection, is cut into the pieces in which they arrive. For
// any bytes and any cutting, the reader's state after each piece is the state that the bytes so
// far decide by an independent reference: a request once they begin with its line ("quit\n",
// "raise\n", "start\n", "stop\n", "toggle\n", "status\n"), still open while they are the
// start of one of them, refused as soon as they are none; a decision never changes; the end of
// the connection refuses what is still open; the pieces do not matter; and exactly the command
// line's four requests are answered.
#include "FuzzCheck.h"
#include "platform/RequestReader.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace {

using fuzz::require;
using State = platform::RequestReader::State;

const std::pair<std::string_view, State> Requests[] = {
    {"quit\n", State::Quit}, {"raise\n", State::Raise},   {"start\n", State::Start},
    {"stop\n", State::Stop}, {"toggle\n", State::Toggle}, {"status\n", State::Status},
};

// The decision the bytes sent so far stand for.
State decided(std::string_view sent) {
    bool open = false;
    for (const auto& [line, request] : Requests) {
        if (sent.starts_with(line))
            return request;
        open = open || line.starts_with(sent);
    }
    return open ? State::Incomplete : State::Refused;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty())
        return 0;
    const std::string_view sent = input.substr(1);
    // Piece lengths from 1 to 8, from a small generator seeded with the first byte.
    std::uint32_t seed = static_cast<std::uint8_t>(input[0]) | 1u;

    platform::RequestReader reader;
    State previous = State::Incomplete;
    for (std::size_t at = 0; at < sent.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>(1 + (seed >> 16) % 8, sent.size() - at);
        at += piece;
        const State state = reader.take(sent.substr(at - piece, piece));
        require(state == reader.state(), "take returns the state", input);
        require(state == decided(sent.substr(0, at)), "the state is what the bytes so far decide",
                input);
        require(previous == State::Incomplete || state == previous, "a decision stays", input);
        previous = state;
    }

    platform::RequestReader whole;
    whole.take(sent);
    require(whole.state() == reader.state(), "the pieces do not matter", input);

    const State atEnd = reader.end();
    const State expected = decided(sent);
    require(atEnd == (expected == State::Incomplete ? State::Refused : expected),
            "the end refuses only what is still open", input);
    require(reader.take("quit\n") == atEnd, "nothing after the end changes the state", input);
    const bool commandLine = atEnd == State::Start || atEnd == State::Stop ||
                             atEnd == State::Toggle || atEnd == State::Status;
    require(platform::RequestReader::answered(atEnd) == commandLine,
            "only the command line's requests are answered", input);
    return 0;
}
