// SPDX-License-Identifier: GPL-3.0-or-later
// The command line for the running timer: `varoz --start`, `--stop`, `--toggle` act as the
// buttons do, `varoz --status [--json]` prints what the window shows. The request goes through
// the timer's endpoint (only the same user's timer hears it) and waits for its answer
// (ControlAnswers). main() runs this before anything else: with one of these options the
// program is only a client and starts no timer of its own, except that `--start` and `--toggle`
// start one first when none runs.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace timer {

// The exit codes of a command.
enum class ControlExit {
    Done = 0,
    Failed = 1,   // the timer could not do it, or refused it while its uninstaller runs; the
                  // message is on standard error, and nothing was done
    Usage = 2,    // the options are not a command
    NoTimer = 3,  // no timer of this user runs (--status, --stop)
    NoAnswer = 4, // the timer did not answer in time, or could not be started
};

struct ControlCommand {
    enum class Action { None, Start, Stop, Toggle, Status };
    Action action = Action::None;
    bool json = false;
    // Why the options are not a command; empty when they are one, or none of them was given.
    std::string usageError;
};

// The options of the command line for the running timer, listed once for the parser and the
// help (TimerCommandLine).
struct ControlOption {
    // Without its dashes: "start" is given as --start.
    std::string_view name;
    // What it asks the timer; Action::None for --json, which only says how --status prints.
    ControlCommand::Action action;
    std::string_view help;
};

inline constexpr std::array<ControlOption, 5> ControlOptions{{
    {"start", ControlCommand::Action::Start,
     "Start a session in the running timer, as Start does; with no timer running, start it "
     "first."},
    {"stop", ControlCommand::Action::Stop, "Stop the running session, as Stop does."},
    {"toggle", ControlCommand::Action::Toggle,
     "Start or Stop, whichever the window offers (for a keyboard shortcut)."},
    {"status", ControlCommand::Action::Status,
     "Print: running|stopped ELAPSED today TOTAL sessions N."},
    {"json", ControlCommand::Action::None,
     "With --status: print one JSON object (running, elapsed, todayTotal, sessions)."},
}};

// The options that are commands, as the help and the messages name them:
// "--start, --stop, --toggle, --status".
std::string commandOptionsText();

// The command among the program's arguments (without the program's name). Action::None when
// none of the options is there: the program is the timer. With one, it must be the only
// argument but for --json after --status.
ControlCommand parseControlCommand(const std::vector<std::string>& arguments);

// The line --status prints for the timer's status answer (ControlAnswers::statusLine): plain,
// "running 0:12:34 today 3:21:00 sessions 4", or one JSON object with "running", "elapsed",
// "todayTotal" and "sessions". Empty when the answer is not a status line.
std::string statusOutput(const std::string& answer, bool json);

// Sends the command to the running timer and reports as the exit code says; prints to out and
// err. Command lines of Action::None or with a usage error are not sent.
ControlExit runControlCommand(const ControlCommand& command, std::FILE* out, std::FILE* err);

} // namespace timer
