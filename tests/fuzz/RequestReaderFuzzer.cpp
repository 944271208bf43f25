// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of the endpoint's request reader, given the timer's requests. The first byte of an
// input chooses how the rest, the bytes a client sends on one connection, is cut into the pieces
// in which they arrive. For any bytes and any cutting, the reader's state after each piece is
// the state that the bytes so far decide by an independent reference: a request once they begin
// with its line ("quit\n", "raise\n", "start\n", "stop\n", "toggle\n", "status\n"), still open
// while they are the start of one of them, refused as soon as they are none; a decision never
// changes; the end of the connection refuses what is still open; the pieces do not matter; the
// timer's request lines are these six, the wire format that earlier programs speak; and exactly
// the command line's four requests are answered.
#include "common/ControlProtocol.h"
#include "fuzz/FuzzCheck.h"
#include "platform/RequestReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using common::control_protocol::Request;
using fuzz::require;
using State = platform::RequestReader::State;

const std::pair<std::string_view, Request> Requests[] = {
    {"quit\n", Request::Quit}, {"raise\n", Request::Raise},   {"start\n", Request::Start},
    {"stop\n", Request::Stop}, {"toggle\n", Request::Toggle}, {"status\n", Request::Status},
};

// What the bytes sent so far stand for: a request, or whether they may still become one.
struct Decision {
    State state;
    std::optional<Request> request;
    bool operator==(const Decision&) const = default;
};

Decision decided(std::string_view sent) {
    bool open = false;
    for (const auto& [line, request] : Requests) {
        if (sent.starts_with(line))
            return {State::Taken, request};
        open = open || line.starts_with(sent);
    }
    return {open ? State::Incomplete : State::Refused, std::nullopt};
}

// The timer's requests as its server is given them, in their order.
std::vector<std::string> timerLines() {
    std::vector<std::string> lines;
    for (const Request request : common::control_protocol::AllRequests)
        lines.emplace_back(common::control_protocol::lineOf(request));
    return lines;
}

Decision decisionOf(const platform::RequestReader& reader) {
    if (reader.state() != State::Taken)
        return {reader.state(), std::nullopt};
    return {State::Taken, common::control_protocol::AllRequests.at(reader.request())};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty())
        return 0;
    const std::string_view sent = input.substr(1);
    // Piece lengths from 1 to 8, from a small generator seeded with the first byte.
    std::uint32_t seed = static_cast<std::uint8_t>(input[0]) | 1u;

    for (const auto& [line, request] : Requests)
        require(common::control_protocol::lineOf(request) == line,
                "the timer's request lines are the wire format's", input);

    platform::RequestReader reader(timerLines());
    Decision previous{State::Incomplete, std::nullopt};
    for (std::size_t at = 0; at < sent.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>(1 + (seed >> 16) % 8, sent.size() - at);
        at += piece;
        const State state = reader.take(sent.substr(at - piece, piece));
        require(state == reader.state(), "take returns the state", input);
        const Decision now = decisionOf(reader);
        require(now == decided(sent.substr(0, at)), "the state is what the bytes so far decide",
                input);
        require(previous.state == State::Incomplete || now == previous, "a decision stays", input);
        previous = now;
    }

    platform::RequestReader whole(timerLines());
    whole.take(sent);
    require(decisionOf(whole) == decisionOf(reader), "the pieces do not matter", input);

    reader.end();
    const Decision atEnd = decisionOf(reader);
    const Decision expected = decided(sent);
    require(atEnd == (expected.state == State::Incomplete ? Decision{State::Refused, std::nullopt}
                                                          : expected),
            "the end refuses only what is still open", input);
    reader.take("quit\n");
    require(decisionOf(reader) == atEnd, "nothing after the end changes the state", input);
    if (atEnd.request) {
        const Request request = *atEnd.request;
        const bool commandLine = request == Request::Start || request == Request::Stop ||
                                 request == Request::Toggle || request == Request::Status;
        require(common::control_protocol::answered(request) == commandLine,
                "only the command line's requests are answered", input);
    }
    return 0;
}
