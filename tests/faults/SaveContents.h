// SPDX-License-Identifier: GPL-3.0-or-later
// The two day histories that the save loop writes in turn over one file. Each is a few hundred
// kilobytes, so that a kill often lands while one of them is being written, and every line of
// one differs from the same line of the other, so that any mix of the two would show.
#pragma once

#include <string>

inline std::string saveLoopContent(char which) {
    std::string text = "1";
    for (int line = 1; line <= 8000; ++line)
        text += "\r\n" + std::string(1, which) + std::to_string(line) + std::string(24, which);
    return text;
}
