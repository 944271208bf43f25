#include "ControlCommand.h"

#include "RemoteCommands.h"
#include "common/Identity.h"
#include "platform/QuitEndpoint.h"
#include "platform/StartDetached.h"

#include <chrono>
#include <string_view>
#include <thread>
#include <tuple>

namespace timer {

namespace {

using Action = ControlCommand::Action;

// How long one answer may take: the timer answers at once unless it is blocked (the uninstaller
// runs).
constexpr int AnswerTimeoutMilliseconds = 5000;
// How long a timer that was just started, or is starting, is given to take the command.
constexpr auto StartUpWait = std::chrono::seconds(20);
constexpr auto RetryDelay = std::chrono::milliseconds(100);

const QString Title = QString::fromLatin1(common::identity::TimerTitle);

std::string_view requestLine(Action action) {
    switch (action) {
    case Action::Start:
        return platform::StartRequestLine;
    case Action::Stop:
        return platform::StopRequestLine;
    case Action::Toggle:
        return platform::ToggleRequestLine;
    case Action::Status:
    case Action::None:
        break;
    }
    return platform::StatusRequestLine;
}

std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const auto at = line.find(separator, from);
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
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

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

ControlCommand parseControlCommand(const std::vector<std::string>& arguments) {
    ControlCommand command;
    const std::pair<std::string_view, Action> options[] = {{"--start", Action::Start},
                                                           {"--stop", Action::Stop},
                                                           {"--toggle", Action::Toggle},
                                                           {"--status", Action::Status}};
    bool ours = false;
    for (const std::string& argument : arguments) {
        ours = ours || argument == "--json";
        for (const auto& [option, action] : options) {
            if (argument != option)
                continue;
            ours = true;
            if (command.action != Action::None && command.action != action)
                command.usageError = "one of --start, --stop, --toggle, --status at a time";
            command.action = action;
        }
    }
    if (!ours)
        return command;
    for (const std::string& argument : arguments) {
        if (argument == "--json")
            command.json = true;
        else if (argument != "--start" && argument != "--stop" && argument != "--toggle" &&
                 argument != "--status" && command.usageError.empty())
            command.usageError = "unexpected argument '" + argument + "'";
    }
    if (command.usageError.empty() && command.json && command.action != Action::Status)
        command.usageError = "--json goes with --status";
    if (command.usageError.empty() && arguments.size() != (command.json ? 2u : 1u))
        command.usageError = "each option once";
    return command;
}

std::string statusOutput(const std::string& answer, bool json) {
    if (!answer.starts_with(remote_commands::StatusPrefix))
        return {};
    const std::vector<std::string> fields =
        split(answer.substr(remote_commands::StatusPrefix.size()), '\t');
    if (fields.size() != 4 || (fields[0] != "running" && fields[0] != "stopped") ||
        !isCount(fields[3]))
        return {};
    const auto& [state, elapsed, total, sessions] =
        std::tie(fields[0], fields[1], fields[2], fields[3]);
    if (!json)
        return state + ' ' + elapsed + " today " + total + " sessions " + sessions;
    return "{\"running\":" + std::string(state == "running" ? "true" : "false") +
           ",\"elapsed\":" + jsonString(elapsed) + ",\"todayTotal\":" + jsonString(total) +
           ",\"sessions\":" + sessions + "}";
}

ControlExit runControlCommand(const ControlCommand& command, std::FILE* out, std::FILE* err) {
    if (command.action == Action::None || !command.usageError.empty()) {
        tell(err, command.usageError.empty() ? "no command" : command.usageError);
        return ControlExit::Usage;
    }
    const std::string_view line = requestLine(command.action);
    const bool mayStartTimer = command.action == Action::Start || command.action == Action::Toggle;
    bool timerStarted = false;
    const auto giveUp = std::chrono::steady_clock::now() + StartUpWait;

    for (;;) {
        const platform::CommandReply reply =
            platform::sendCommand(Title, line, AnswerTimeoutMilliseconds);
        const bool waitMore = std::chrono::steady_clock::now() < giveUp;
        if (reply.outcome == platform::CommandReply::Outcome::NoAnswer) {
            tell(err, "the timer did not answer");
            return ControlExit::NoAnswer;
        }
        if (reply.outcome == platform::CommandReply::Outcome::NoProgram) {
            if (!timerStarted && !mayStartTimer) {
                tell(err, "no timer is running");
                return ControlExit::NoTimer;
            }
            if (!timerStarted) {
                if (!platform::startDetached(platform::ownProgram(), "/")) {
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
        if (reply.line == remote_commands::Starting) {
            if (!waitMore) {
                tell(err, "the timer is still starting");
                return ControlExit::NoAnswer;
            }
            std::this_thread::sleep_for(RetryDelay);
            continue;
        }
        if (reply.line == remote_commands::Ok)
            return ControlExit::Done;
        if (reply.line.starts_with(remote_commands::ErrorPrefix)) {
            tell(err, reply.line.substr(remote_commands::ErrorPrefix.size()));
            return ControlExit::Failed;
        }
        if (const std::string status = statusOutput(reply.line, command.json); !status.empty()) {
            print(out, status);
            return ControlExit::Done;
        }
        tell(err, "the timer's answer was not understood");
        return ControlExit::Failed;
    }
}

} // namespace timer
