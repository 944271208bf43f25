// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/LineSelection.h"

#include <QStringList>
#include <algorithm>

namespace timer {

std::optional<std::pair<int, int>> LineSelection::lines() const {
    if (anchor_ < 0)
        return std::nullopt;
    return std::pair(std::min(anchor_, reached_), std::max(anchor_, reached_));
}

bool LineSelection::contains(int line) const {
    return anchor_ >= 0 && line >= std::min(anchor_, reached_) &&
           line <= std::max(anchor_, reached_);
}

bool LineSelection::set(int anchor, int reached) {
    if (anchor == anchor_ && reached == reached_)
        return false;
    anchor_ = anchor;
    reached_ = reached;
    return true;
}

bool LineSelection::select(int first, int last) {
    const int count = list_.lineCount();
    return set(std::clamp(first, 0, count - 1), std::clamp(last, 0, count - 1));
}

LineSelection::Moved LineSelection::moveCaret(int line, bool extend) {
    const int count = list_.lineCount();
    const int to = std::clamp(line, 0, std::max(0, count - 1));
    const int from = std::exchange(caret_, to);
    Moved moved;
    moved.caret = from != to;
    if (extend && count > 0)
        moved.selection = set(anchor_ >= 0 ? anchor_ : from, to);
    return moved;
}

void LineSelection::fitToList() {
    const int count = list_.lineCount();
    if (anchor_ >= count)
        anchor_ = reached_ = -1;
    else
        reached_ = std::min(reached_, count - 1);
    caret_ = std::clamp(caret_, 0, std::max(0, count - 1));
}

QString LineSelection::textOf(int first, int last) const {
    QStringList texts;
    for (int line = first; line <= last; ++line)
        texts.append(list_.displayLine(line));
    return texts.join(QLatin1Char('\n'));
}

QString LineSelection::text() const {
    const auto selected = lines();
    return selected ? textOf(selected->first, selected->second) : QString();
}

QString LineSelection::copiedText() const {
    auto selected = lines();
    if (!selected)
        return {};
    while (selected->second >= selected->first && list_.displayLine(selected->second).isEmpty())
        --selected->second;
    return textOf(selected->first, selected->second);
}

std::pair<long long, long long> LineSelection::displayRange() const {
    const auto selected = lines();
    if (!selected)
        return {0, 0};
    return {list_.displayOffset(selected->first),
            list_.displayOffset(selected->second) + list_.displayLine(selected->second).size()};
}

} // namespace timer
