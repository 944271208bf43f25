#include "History.h"

#include "common/InstallPaths.h"
#include "common/TimeText.h"
#include "platform/Cp1251.h"
#include "platform/DriveC.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>
#include <map>

namespace {

// Far above any history the timer keeps, the limit of the timer's own lists.
constexpr std::size_t MaxFileBytes = 4 * 1024 * 1024;
// A save of the timer's takes milliseconds; the report waits that long for one to end.
constexpr std::chrono::milliseconds SaveWait(2000);

std::optional<std::string> readFile(std::string_view windowsPath, QStringList& problems) {
    try {
        return platform::readWholeFile(windowsPath, MaxFileBytes, SaveWait);
    } catch (const platform::Error& error) {
        problems << platform::fromCp1251(error.what());
        return std::nullopt;
    }
}

// Each CR LF, lone CR and lone LF ends a line, as in the timer's lists.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(bytes.substr(start));
    return lines;
}

bool blank(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

// "DD.MM.YYYY", the only form in which the timer writes a date.
std::optional<QDate> dateOf(std::string_view text) {
    if (text.size() != 10)
        return std::nullopt;
    const QDate date =
        QDate::fromString(QString::fromLatin1(text.data(), 10), QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// "DD.MM.YYYY  -  H:MM:SS": the date a day closed and its final total.
std::optional<DayTotal> entryOf(std::string_view line) {
    const auto date = dateOf(line.substr(0, 10));
    if (!date || line.size() < 11 || line[10] != ' ')
        return std::nullopt;
    std::string_view rest = line.substr(10);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.empty() || rest.front() != '-')
        return std::nullopt;
    const auto seconds = secondsOf(rest.substr(1));
    if (!seconds)
        return std::nullopt;
    return DayTotal{*date, *seconds};
}

} // namespace

std::optional<long long> secondsOf(std::string_view timeText) {
    try {
        const double milliseconds =
            std::nearbyint(common::parseTime(timeText) * common::MillisecondsPerDay);
        return static_cast<long long>(milliseconds) / 1000;
    } catch (const platform::ConvertError&) {
        return std::nullopt;
    }
}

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
        const auto lines = splitLines(*files.allTimeHistory);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (blank(lines[i]))
                continue;
            if (const auto entry = entryOf(lines[i]))
                totals[entry->date] += entry->seconds;
            else
                ++history.skippedLines;
        }
    }

    if (files.dayHistory && files.settings) {
        const auto settings = splitLines(*files.settings);
        const auto storedDate = dateOf(settings.size() > 3 ? settings[3] : std::string_view());
        if (!storedDate)
            ++history.skippedLines;

        // Each Stop writes the day's new total into the next line and the rollover and "C"
        // start from the clean template, so the last total written is the day's total so far,
        // whatever line 0 counts.
        long long dayTotal = 0;
        const auto lines = splitLines(*files.dayHistory);
        for (std::size_t i = 1; storedDate && i < lines.size(); ++i) {
            if (blank(lines[i]))
                continue;
            if (const auto seconds = secondsOf(lines[i]))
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
