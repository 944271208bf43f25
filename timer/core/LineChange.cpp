// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/LineChange.h"

#include "platform/Cp1251.h"

#include <algorithm>

namespace timer {

namespace {

bool startsLine(std::string_view text, std::size_t at) {
    return at == 0 || text[at - 1] == '\n';
}

int breaksIn(std::string_view bytes) {
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Decoded, each CR LF one '\n', as the lines are displayed.
QString displayed(std::string_view bytes) {
    QString text = platform::fromCp1251(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

std::optional<LineChange> lineChange(std::string_view before, std::string_view after) {
    if (before == after)
        return std::nullopt;
    const std::size_t shorter = std::min(before.size(), after.size());
    const auto differ = std::mismatch(before.begin(), before.begin() + shorter, after.begin());
    // The bytes in front are the same in both, so is the start of the line they end in.
    std::size_t start = static_cast<std::size_t>(differ.first - before.begin());
    while (!startsLine(after, start))
        --start;
    const std::size_t differs = static_cast<std::size_t>(differ.first - before.begin());
    std::size_t same = 0;
    while (same < shorter - differs &&
           before[before.size() - 1 - same] == after[after.size() - 1 - same])
        ++same;
    // The lines after the change are whole lines in both texts.
    while (same > 0 &&
           !(startsLine(before, before.size() - same) && startsLine(after, after.size() - same)))
        --same;

    const std::string_view removed = before.substr(start, before.size() - same - start);
    const std::string_view inserted = after.substr(start, after.size() - same - start);
    // Lines end in a break, but a change that reaches into the last line also holds that line.
    const bool endsWithBreaks =
        startsLine(before, before.size() - same) && startsLine(after, after.size() - same);
    const int lastLine = endsWithBreaks ? 0 : 1;
    LineChange change;
    change.firstLine = breaksIn(after.substr(0, start));
    change.removedLines = breaksIn(removed) + lastLine;
    change.insertedLines = breaksIn(inserted) + lastLine;
    change.position = static_cast<int>(start) - change.firstLine;
    change.removed = displayed(removed);
    change.inserted = displayed(inserted);
    const std::size_t text = inserted.find_last_not_of("\r\n");
    change.writtenLine = text == std::string_view::npos
                             ? change.firstLine
                             : change.firstLine + breaksIn(inserted.substr(0, text));
    return change;
}

std::optional<LineChange> lineChange(std::string_view same, std::string_view before,
                                     std::string_view after) {
    std::optional<LineChange> change = lineChange(before, after);
    if (change) {
        const int lines = breaksIn(same);
        change->firstLine += lines;
        change->position += static_cast<int>(same.size()) - lines;
        change->writtenLine += lines;
    }
    return change;
}

} // namespace timer
