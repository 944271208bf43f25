// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/WrittenLineFollow.h"

#include <algorithm>
#include <utility>

namespace timer {

bool WrittenLineFollow::written(int line) {
    const bool due = isDue();
    toShow_ = std::max(toShow_, line);
    return !due;
}

std::optional<int> WrittenLineFollow::takeWritten(int lineCount) {
    const int line = std::exchange(toShow_, -1);
    if (line < 0 || line >= lineCount)
        return std::nullopt;
    lastWritten_ = line;
    return line;
}

bool WrittenLineFollow::bringIntoSight(bool inSight) {
    if (inSight) {
        placeIsUsers_ = false;
        return false;
    }
    return !placeIsUsers_;
}

void WrittenLineFollow::movedByUser(const std::function<bool(int line)>& writtenInSight) {
    placeIsUsers_ = lastWritten_ < 0 || !writtenInSight(lastWritten_);
}

} // namespace timer
