// SPDX-License-Identifier: GPL-3.0-or-later
// The text format of the timer's data files, as the timer writes them and the report reads them:
// how bytes split into lines, how large a file may be, the dates and totals in them, and the
// all-time history's entries ("14.12.2026  -  8:00:00"). Both programs use these definitions
// and no others, so that what the timer writes is what the report reads.
#pragma once

#include <QDate>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common::history {

// The largest data file the programs read, in bytes with CR LF breaks: far above any file of the
// timer (a day history is about 2 KB), low enough that a stray huge file is refused.
inline constexpr std::size_t MaxFileBytes = 4 * 1024 * 1024;

// The most entries a history's line 0 can count: each entry takes at least its line break in a
// file of MaxFileBytes. A count below 0 or above this is a damaged file.
inline constexpr long long MaxEntryCount = static_cast<long long>(MaxFileBytes / 2);

// The lines of a file's bytes: each CR LF, lone CR and lone LF ends one, so a break at the end
// leaves an empty last line and no bytes are one empty line. The views point into bytes.
std::vector<std::string_view> splitLines(std::string_view bytes);

// A date as the timer writes it, "DD.MM.YYYY"; nothing for any other text or a day that does not
// exist.
std::optional<QDate> readDate(std::string_view text);

// The whole seconds of a total as the timer writes it ("7:05:00", or the bare count "0" of a day
// without a session); nothing for a text the timer could not read as a time either.
std::optional<long long> readTotalSeconds(std::string_view text);

// One line of the all-time history: the day a first Start closed, and that day's last total.
struct AllTimeEntry {
    QDate date;
    long long seconds = 0;
};

// The line the timer writes for a closed day: the date, "  -  ", then the total exactly as the
// day history holds it, whatever that text is.
std::string allTimeEntryText(std::string_view date, std::string_view total);

// An all-time line read back: a date, at least one space, a '-', then a total. Nothing for a
// line that is not an entry, such as an entry whose total is damaged.
std::optional<AllTimeEntry> readAllTimeEntry(std::string_view line);

} // namespace common::history
