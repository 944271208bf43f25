// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the user's autostart entry: the tree's desktop entry of the timer with its Exec and
// TryExec pointing at the timer of the installation folder, as the desktop entry rules want
// them quoted, and a comment that says who wrote it. Also whether an entry has been switched off
// in the desktop's settings of the programs started at login. Text only: no files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace installation {

// The text as one argument of a desktop entry's Exec key: in double quotes, where the Exec rules
// escape " ` $ and \ with a backslash and double %, and then the string rules double every
// backslash once more.
std::string desktopExecArgument(std::string_view text);

// The text as a desktop entry's plain string value (TryExec, Path): backslashes doubled.
std::string desktopString(std::string_view text);

// The entry from source: header (a comment line) first; the comment lines above the first group
// left out; in the [Desktop Entry] group, Exec starting program, through `env` with
// VAROZ_DRIVE_C set when driveC is given, and TryExec naming program; every other line as it is.
std::string autostartEntry(std::string_view source, std::string_view header,
                           std::string_view program, const std::optional<std::string>& driveC);

// Whether the entry says Hidden=true, as the desktop's settings leave an entry switched off.
bool switchedOff(std::string_view entry);

} // namespace installation
