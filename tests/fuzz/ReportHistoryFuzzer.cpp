// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of the report's reading of the timer's files. The first byte of an input says
// which of the three files exist; the rest is cut at the first two bytes 0x1E into the all-time
// history, the day history and the settings. For any bytes, the history read is well formed:
// one total per date, in date order, every date valid, no total negative, no more skipped lines
// than there are lines, and the same bytes read twice give the same history.
#include "fuzz/FuzzCheck.h"
#include "report/core/History.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

using fuzz::require;

std::size_t lineCount(const std::optional<std::string>& bytes) {
    if (!bytes)
        return 0;
    return 1 + static_cast<std::size_t>(std::count_if(
                   bytes->begin(), bytes->end(), [](char c) { return c == '\r' || c == '\n'; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty())
        return 0;
    const auto present = static_cast<std::uint8_t>(input[0]);
    std::string_view rest = input.substr(1);
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t cut = i < 2 ? rest.find('\x1E') : std::string_view::npos;
        parts[i] = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }

    report::HistoryFiles files;
    std::optional<std::string>* presentFiles[] = {&files.allTimeHistory, &files.dayHistory,
                                                  &files.settings};
    for (int i = 0; i < 3; ++i)
        if (present & (1u << i))
            *presentFiles[i] = std::string(parts[i]);
    files.dayHistoryWritten = QDate(2026, 12, 16);

    const report::History history = report::parseHistory(files);
    for (std::size_t i = 0; i < history.days.size(); ++i) {
        require(history.days[i].date.isValid(), "every date is valid", input);
        require(history.days[i].seconds >= 0, "no total is negative", input);
        if (i > 0)
            require(history.days[i - 1].date < history.days[i].date,
                    "one total per date, in date order", input);
    }
    require(history.skippedLines >= 0 &&
                static_cast<std::size_t>(history.skippedLines) <= lineCount(files.allTimeHistory) +
                                                                      lineCount(files.dayHistory) +
                                                                      lineCount(files.settings),
            "no more skipped lines than lines", input);
    require(report::parseHistory(files).days == history.days, "the same bytes, the same history",
            input);
    return 0;
}
