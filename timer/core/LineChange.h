// SPDX-License-Identifier: GPL-3.0-or-later
// What changed between two texts of a line list, in whole lines: where the first changed line
// is, how many lines went and came in its place, and their texts as a view shows them. The list
// compares its text before a change with the text after it, and hands the change to its views:
// they tell assistive technology what changed and bring a written line into sight. Both texts are
// Windows-1251 bytes with CR LF between lines, as LineList keeps them; a break written into a line
// is taken as a break.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

namespace timer {

struct LineChange {
    // The first line that differs, the same in both texts.
    int firstLine = 0;
    // How many lines of the text before were replaced, and by how many of the text after.
    int removedLines = 0;
    int insertedLines = 0;
    // Where the first changed line starts in the displayed text (lines joined by '\n').
    int position = 0;
    // The replaced lines and their replacement as displayed: decoded, each line but the text's
    // last followed by '\n'.
    QString removed;
    QString inserted;
    // The last of the inserted lines that holds text, or the first changed line when none does:
    // where a reader looks for what was written.
    int writtenLine = 0;
};

// Nothing when the texts are the same.
std::optional<LineChange> lineChange(std::string_view before, std::string_view after);
// The same for two texts that are same followed by before and by after, where same ends at the
// start of a line: found without comparing same with itself, or copying it.
std::optional<LineChange> lineChange(std::string_view same, std::string_view before,
                                     std::string_view after);

} // namespace timer
