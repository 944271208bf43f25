// SPDX-License-Identifier: GPL-3.0-or-later
// The requests that other programs send to the running timer, and the timer's answers: what
// the uninstaller, a second start and the command line send (platform::RequestClient), and the
// lines the timer gives its request server with a handler each (platform::RequestServer).
// Each request is one line, ended by a line feed, on a connection of its own. Quit and raise get
// no answer; the command line's requests get one line back on the same connection:
//   "ok"                                            the request was carried out
//   "error<TAB><message>"                           it failed; the timer shows the same message
//                                                   in its error box
//   "status<TAB><running|stopped><TAB><elapsed><TAB><today's total><TAB><sessions>"
//   "starting"                                      start-up is not done: ask again shortly
// Texts are UTF-8; tabs and line breaks inside them become blanks. Programs of earlier versions
// speak the same lines, so they are never changed.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace common::control_protocol {

enum class Request {
    Quit,  // end without saving: the uninstaller is about to remove the files
    Raise, // show the main window in front: a second start
    Start, // the command line's --start, --stop, --toggle, --status
    Stop,
    Toggle,
    Status,
};

inline constexpr std::array AllRequests{Request::Quit, Request::Raise,  Request::Start,
                                        Request::Stop, Request::Toggle, Request::Status};

// The line a client sends, with its line feed.
constexpr std::string_view lineOf(Request request) {
    constexpr std::array<std::string_view, AllRequests.size()> Lines{
        "quit\n", "raise\n", "start\n", "stop\n", "toggle\n", "status\n"};
    return Lines[static_cast<std::size_t>(request)];
}

// Whether the sender waits for an answer: the command line's requests.
constexpr bool answered(Request request) {
    return request != Request::Quit && request != Request::Raise;
}

// The answers, without their line feed.
inline constexpr std::string_view Ok = "ok";
inline constexpr std::string_view ErrorPrefix = "error\t";
inline constexpr std::string_view StatusPrefix = "status\t";
inline constexpr std::string_view Starting = "starting";

} // namespace common::control_protocol
