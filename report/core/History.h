// SPDX-License-Identifier: GPL-3.0-or-later
// The work days that the timer's files hold, as the report reads them: every entry of the
// all-time history and the day that the day history belongs to, each with its total. The report
// only reads; a line it cannot use is skipped and counted, never fatal, and the files are read
// with the same shared lock as the timer's own loads, so a save in progress is never half-read.
#pragma once

#include <QDate>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace report {

struct DayTotal {
    QDate date;
    long long seconds = 0;

    bool operator==(const DayTotal&) const = default;
};

// The bytes of the timer's three files; a file that could not be read is absent.
struct HistoryFiles {
    std::optional<std::string> allTimeHistory;
    std::optional<std::string> dayHistory;
    std::optional<std::string> settings;
    // The local date on which the day history was last written.
    QDate dayHistoryWritten;
    // Why a file could not be read, one message for each.
    QStringList problems;
};

struct History {
    // One total per date, in date order.
    std::vector<DayTotal> days;
    // Lines that should hold an entry, a running total or the stored date but do not.
    int skippedLines = 0;
    // Why a file could not be read, one message for each.
    QStringList problems;
};

// Reads the three files from the installation folder on drive C:.
HistoryFiles readHistoryFiles();

// The all-time entries (line 0's count is not needed: every line that reads as an entry counts,
// also past the count), plus the day history's latest total as the total of the stored date.
History parseHistory(const HistoryFiles& files);

inline History loadHistory() {
    return parseHistory(readHistoryFiles());
}

} // namespace report
