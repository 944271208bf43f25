// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/ControlCommand.h"

#include "common/ControlProtocol.h"
#include "common/Identity.h"
#include "platform/RequestClient.h"
#include "platform/StartDetached.h"
#include "platform/UserFolders.h"

#include <chrono>
#include <string_view>
#include <thread>
#include <tuple>

namespace timer {

namespace {

using Action = ControlCommand::Action;
using common::control_protocol::Request;
namespace requests = common::control_protocol;

// How long one answer may take: the timer answers at once, also while its uninstaller runs (it
// then refuses), so only a timer that hangs is not heard from in time. Giving up closes the
// connection, and the timer then drops the request instead of carrying it out later.
constexpr int AnswerTimeoutMilliseconds = 5000;
// How long a timer that was just started, or is starting, is given to take the command.
constexpr auto StartUpWait = std::chrono::seconds(20);
constexpr auto RetryDelay = std::chrono::milliseconds(100);

const QString Title = QString::fromLatin1(common::identity::TimerTitle);

// None shares the Status branch only to complete the switch: runControlCommand returns before it
// would map None.
Request requestOf(Action action) {
    switch (action) {
    case Action::Start:
        return Request::Start;
    case Action::Stop:
        return Request::Stop;
    case Action::Toggle:
        return Request::Toggle;
    case Action::Status:
    case Action::None:
        break;
    }
    return Request::Status;
}

// The option of the argument ("--start"), if it is one.
const ControlOption* optionOf(std::string_view argument) {
    // A bare "--" leaves an empty name, which matches no option and so counts as an unexpected
    // argument.
    if (!argument.starts_with("--"))
        return nullptr;
    argument.remove_prefix(2);
    for (const ControlOption& option : ControlOptions)
        if (option.name == argument)
            return &option;
    return nullptr;
}

// Empty fields are kept, so "a\t\tb" split at tabs gives three fields and a field count stays
// meaningful. Text without the separator comes back as one field.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const auto at = line.find(separator, from);
        // For the last field at is npos, so the length is far larger than the rest of the line and
        // substr stops at the end.
        fields.push_back(line.substr(from, at - from));
        if (at == std::string::npos)
            return fields;
        from = at + 1;
    }
}

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // The cast keeps bytes above 0x7F from turning negative where char is signed; they
            // would then pass for control characters.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

// Eighteen digits at most keeps the number within a 64-bit signed integer. Signs, spaces and an
// empty text are refused.
bool isCount(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

void print(std::FILE* stream, const std::string& line) {
    std::fprintf(stream, "%s\n", line.c_str());
}

void tell(std::FILE* err, const std::string& message) {
    std::fprintf(err, "%s: %s\n", common::identity::TimerTitle, message.c_str());
}

} // namespace

std::string commandOptionsText() {
    std::string text;
    for (const ControlOption& option : ControlOptions) {
        if (option.action == Action::None)
            continue;
        text += (text.empty() ? "--" : ", --") + std::string(option.name);
    }
    return text;
}

// Two passes: the first finds out whether any option belongs here, the second complains about the
// rest. Without one of these options the result has no action and no error, whatever else was
// given. Later checks run only while usageError is empty, so an earlier complaint stands.
ControlCommand parseControlCommand(const std::vector<std::string>& arguments) {
    ControlCommand command;
    bool ours = false;
    for (const std::string& argument : arguments) {
        const ControlOption* option = optionOf(argument);
        if (!option)
            continue;
        ours = true;
        if (option->action == Action::None) {
            command.json = true;
            continue;
        }
        // Only a different action is a conflict here. "--status --status" passes and is caught by
        // the argument count below.
        if (command.action != Action::None && command.action != option->action)
            command.usageError = "one of " + commandOptionsText() + " at a time";
        command.action = option->action;
    }
    if (!ours)
        return command;
    for (const std::string& argument : arguments) {
        if (!optionOf(argument) && command.usageError.empty())
            command.usageError = "unexpected argument '" + argument + "'";
    }
    if (command.usageError.empty() && command.json && command.action != Action::Status)
        command.usageError = "--json goes with --status";
    // By now each argument is a known option, so the count alone reveals repeats: "--status
    // --json" must be 2 arguments, "--status" 1, and "--status --status" is 2 where 1 is expected.
    if (command.usageError.empty() && arguments.size() != (command.json ? 2u : 1u))
        command.usageError = "each option once";
    return command;
}

std::string statusOutput(const std::string& answer, bool json) {
    if (!answer.starts_with(requests::StatusPrefix))
        return {};
    const std::vector<std::string> fields =
        split(answer.substr(requests::StatusPrefix.size()), '\t');
    // The state word and the session count are checked because the output builds on them; the two
    // times are passed on as received.
    if (fields.size() != 4 || (fields[0] != "running" && fields[0] != "stopped") ||
        !isCount(fields[3]))
        return {};
    const auto& [state, elapsed, total, sessions] =
        std::tie(fields[0], fields[1], fields[2], fields[3]);
    if (!json)
        return state + ' ' + elapsed + " today " + total + " sessions " + sessions;
    // The count goes in without quotes, as a JSON number, which isCount has limited to digits. The
    // times go through jsonString.
    return "{\"running\":" + std::string(state == "running" ? "true" : "false") +
           ",\"elapsed\":" + jsonString(elapsed) + ",\"todayTotal\":" + jsonString(total) +
           ",\"sessions\":" + sessions + "}";
}

ControlExit runControlCommand(const ControlCommand& command, std::FILE* out, std::FILE* err) {
    if (command.action == Action::None || !command.usageError.empty()) {
        tell(err, command.usageError.empty() ? "no command" : command.usageError);
        return ControlExit::Usage;
    }
    const std::string_view line = requests::lineOf(requestOf(command.action));
    const platform::RequestClient timer(Title);
    const bool mayStartTimer = command.action == Action::Start || command.action == Action::Toggle;
    bool timerStarted = false;
    // One deadline covers the whole loop, both the wait for a newly started timer and the wait for
    // one that reports it is starting.
    const auto giveUp = std::chrono::steady_clock::now() + StartUpWait;

    for (;;) {
        const platform::RequestClient::Reply reply = timer.ask(line, AnswerTimeoutMilliseconds);
        const bool waitMore = std::chrono::steady_clock::now() < giveUp;
        // Ends at once, without another try: the timer may have taken the request, and a repeated
        // toggle could undo the first.
        if (reply.outcome == platform::RequestClient::Reply::Outcome::NoAnswer) {
            tell(err, "the timer did not answer");
            return ControlExit::NoAnswer;
        }
        if (reply.outcome == platform::RequestClient::Reply::Outcome::NoProgram) {
            if (!timerStarted && !mayStartTimer) {
                tell(err, "no timer is running");
                return ControlExit::NoTimer;
            }
            // The program is launched at most once. Later rounds that still find no timer only
            // wait, until the deadline passes.
            if (!timerStarted) {
                if (!platform::startDetached(platform::ownProgramFile(), "/")) {
                    tell(err, "the timer could not be started");
                    return ControlExit::NoAnswer;
                }
                timerStarted = true;
            } else if (!waitMore) {
                tell(err, "the timer that was started did not answer");
                return ControlExit::NoAnswer;
            }
            std::this_thread::sleep_for(RetryDelay);
            continue;
        }
        if (reply.line == requests::Starting) {
            if (!waitMore) {
                tell(err, "the timer is still starting");
                return ControlExit::NoAnswer;
            }
            std::this_thread::sleep_for(RetryDelay);
            continue;
        }
        if (reply.line == requests::Ok)
            return ControlExit::Done;
        if (reply.line.starts_with(requests::ErrorPrefix)) {
            tell(err, reply.line.substr(requests::ErrorPrefix.size()));
            return ControlExit::Failed;
        }
        // An empty result means the line is no valid status, so control falls through to the
        // message below.
        if (const std::string status = statusOutput(reply.line, command.json); !status.empty()) {
            print(out, status);
            return ControlExit::Done;
        }
        tell(err, "the timer's answer was not understood");
        return ControlExit::Failed;
    }
}

} // namespace timer
