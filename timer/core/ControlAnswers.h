// SPDX-License-Identifier: GPL-3.0-or-later
// The running timer's side of its command line (`varoz --start`, `--stop`, `--toggle`,
// `--status`): each request that comes through the endpoint acts on the work day as the buttons
// do and is answered with one line (common/ControlProtocol.h), which ControlCommand reads.
#pragma once

#include "common/ControlProtocol.h"
#include "timer/core/WorkDay.h"

#include <optional>
#include <string>

namespace timer::control_answers {

struct Answer {
    std::string line;
    // A failure for the error box (Windows-1251 bytes, as the work day's errors are).
    std::optional<std::string> failure;
};

// Carries out a request of the command line on the work day. Start while a session runs and
// Stop while none does change nothing and are answered "ok", as the button is not there to
// click; Toggle is the button that is offered.
Answer carryOut(WorkDay& workDay, common::control_protocol::Request request);

// The status line of the work day as it is now.
std::string statusLine(const WorkDay& workDay);

} // namespace timer::control_answers
