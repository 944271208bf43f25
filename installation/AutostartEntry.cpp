// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/AutostartEntry.h"

#include "platform/DriveC.h"

namespace installation {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search goes on after the inserted text, so doubling a backslash never meets its own
    // output. from must not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Calls line(text) for each line, without its line break.
template <typename Line> void forEachLine(std::string_view text, Line line) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        line(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string desktopExecArgument(std::string_view text) {
    std::string argument(text);
    // Backslashes go first, or those added for the other characters would be doubled as well.
    replaceAll(argument, "\\", "\\\\");
    replaceAll(argument, "\"", "\\\"");
    replaceAll(argument, "`", "\\`");
    replaceAll(argument, "$", "\\$");
    replaceAll(argument, "%", "%%");
    argument = "\"" + argument + "\"";
    // Entry values have an escape layer of their own, undone before the quoting is read, so each
    // backslash doubles once more: a$b ends as "a\\$b".
    replaceAll(argument, "\\", "\\\\");
    return argument;
}

std::string desktopString(std::string_view text) {
    std::string value(text);
    replaceAll(value, "\\", "\\\\");
    return value;
}

std::string autostartEntry(std::string_view source, std::string_view header,
                           std::string_view program, const std::optional<std::string>& driveC) {
    std::string exec = desktopExecArgument(program);
    if (driveC)
        exec = "env " + desktopExecArgument(std::string(platform::DriveCVariable) + "=" + *driveC) +
               " " + exec;

    std::string entry;
    entry.append(header).append("\n");
    bool inGroup = false;
    bool inMainGroup = false;
    forEachLine(source, [&](std::string_view line) {
        if (!inGroup && startsWith(line, "#"))
            return;
        if (startsWith(line, "[")) {
            inGroup = true;
            inMainGroup = line == "[Desktop Entry]";
        }
        // An Exec line of any other group is copied as it stands.
        if (inMainGroup && startsWith(line, "Exec="))
            entry.append("Exec=").append(exec);
        else if (inMainGroup && startsWith(line, "TryExec="))
            entry.append("TryExec=").append(desktopString(program));
        else
            entry.append(line);
        entry.append("\n");
    });
    return entry;
}

bool switchedOff(std::string_view entry) {
    bool off = false;
    // The whole line must match, so "#Hidden=true" does not count.
    forEachLine(entry, [&](std::string_view line) { off = off || line == "Hidden=true"; });
    return off;
}

} // namespace installation
