// The running timer's side of its command line (`varoz --start`, `--stop`, `--toggle`,
// `--status`): each request that comes through the endpoint acts on the work day as the buttons
// do and is answered with one line, which ControlCommand reads:
//   "ok"                                            the request was carried out
//   "error<TAB><message>"                           it failed; the timer shows the same message
//                                                   in its error box
//   "status<TAB><running|stopped><TAB><elapsed><TAB><today's total><TAB><sessions>"
//   "starting"                                      start-up is not done: ask again shortly
// Texts are UTF-8; tabs and line breaks inside them become blanks.
#pragma once

#include "WorkDay.h"
#include "platform/RequestReader.h"

#include <optional>
#include <string>

namespace timer::remote_commands {

inline constexpr std::string_view Ok = "ok";
inline constexpr std::string_view ErrorPrefix = "error\t";
inline constexpr std::string_view StatusPrefix = "status\t";
inline constexpr std::string_view Starting = "starting";

struct Answer {
    std::string line;
    // A failure for the error box (Windows-1251 bytes, as the work day's errors are).
    std::optional<std::string> failure;
};

// Carries out a request of the command line on the work day. Start while a session runs and
// Stop while none does change nothing and are answered "ok", as the button is not there to
// click; Toggle is the button that is offered.
Answer carryOut(WorkDay& workDay, platform::RequestReader::State request);

// The status line of the work day as it is now.
std::string statusLine(const WorkDay& workDay);

} // namespace timer::remote_commands
