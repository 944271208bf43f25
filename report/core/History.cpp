// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/core/History.h"

#include "common/HistoryFormat.h"
#include "common/InstallPaths.h"
#include "common/SettingsLines.h"
#include "platform/Cp1251.h"
#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <QDateTime>
#include <QFileInfo>
#include <map>

namespace report {

namespace {

namespace format = common::history;

// A save of the timer's takes milliseconds; the report waits that long for one to end.
constexpr std::chrono::milliseconds SaveWait(2000);

std::optional<std::string> readFile(std::string_view windowsPath, QStringList& problems) {
    try {
        return platform::readWholeFile(windowsPath, format::MaxFileBytes, SaveWait);
    } catch (const platform::Error& error) {
        problems << platform::fromCp1251(error.what());
        return std::nullopt;
    }
}

bool blank(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

HistoryFiles readHistoryFiles() {
    namespace install = common::install;
    HistoryFiles files;
    files.allTimeHistory = readFile(install::AllTimeHistoryFile, files.problems);
    files.dayHistory = readFile(install::DayHistoryFile, files.problems);
    files.settings = readFile(install::SettingsFile, files.problems);
    if (const auto path = platform::hostPath(install::DayHistoryFile))
        files.dayHistoryWritten =
            QFileInfo(QString::fromStdString(path->string())).lastModified().date();
    return files;
}

History parseHistory(const HistoryFiles& files) {
    History history;
    history.problems = files.problems;
    std::map<QDate, long long> totals;

    // Two entries of one date come from two rollovers, each of which had just emptied the day
    // history: different sessions, so both count.
    if (files.allTimeHistory) {
        const auto lines = format::splitLines(*files.allTimeHistory);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (blank(lines[i]))
                continue;
            if (const auto entry = format::readAllTimeEntry(lines[i]))
                totals[entry->date] += entry->seconds;
            else
                ++history.skippedLines;
        }
    }

    if (files.dayHistory && files.settings) {
        const auto settings = format::splitLines(*files.settings);
        const auto dateLine = static_cast<std::size_t>(common::StoredDateLine);
        const auto storedDate =
            format::readDate(dateLine < settings.size() ? settings[dateLine] : std::string_view());
        if (!storedDate)
            ++history.skippedLines;

        // Each Stop writes the day's new total into the next line and the rollover and "C"
        // start from the clean template, so the last total written is the day's total so far,
        // whatever line 0 counts.
        long long dayTotal = 0;
        const auto lines = format::splitLines(*files.dayHistory);
        for (std::size_t i = 1; storedDate && i < lines.size(); ++i) {
            if (blank(lines[i]))
                continue;
            if (const auto seconds = format::readTotalSeconds(lines[i]))
                dayTotal = *seconds;
            else
                ++history.skippedLines;
        }

        // The timer writes the stored date into the settings file only when it closes, while the
        // rollover writes the closed day into the all-time history at once. A stored date that
        // the all-time history already holds means the rollover has happened (usually: the timer
        // runs) and the day history belongs to a later day; the day it was last written on is
        // that day. Adding it to the stored date would count the work under a closed day.
        if (storedDate && !totals.contains(*storedDate))
            totals[*storedDate] += dayTotal;
        else if (storedDate && files.dayHistoryWritten > *storedDate)
            totals[files.dayHistoryWritten] += dayTotal;
    }

    for (const auto& [date, seconds] : totals)
        history.days.push_back({date, seconds});
    return history;
}

} // namespace report
