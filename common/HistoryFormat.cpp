// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/HistoryFormat.h"

#include "common/TimeText.h"
#include "platform/Errors.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace common::history {

namespace {

// Between the date and the total of an entry, as the timer writes it.
constexpr std::string_view EntrySeparator = "  -  ";

} // namespace

std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.push_back(bytes.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.push_back(bytes.substr(start));
    return lines;
}

std::optional<QDate> readDate(std::string_view text) {
    if (text.size() != 10)
        return std::nullopt;
    const QDate date =
        QDate::fromString(QString::fromLatin1(text.data(), 10), QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<long long> readTotalSeconds(std::string_view text) {
    try {
        // The product can land a hair under the whole count, and the cast alone would then lose a
        // millisecond. The division drops the part of a second: "0:00:01.999" gives 1.
        const double milliseconds = std::nearbyint(parseTime(text) * MillisecondsPerDay);
        return static_cast<long long>(milliseconds) / 1000;
    } catch (const platform::ConvertError&) {
        return std::nullopt;
    }
}

std::string allTimeEntryText(std::string_view date, std::string_view total) {
    std::string entry(date);
    entry += EntrySeparator;
    entry += total;
    return entry;
}

std::optional<AllTimeEntry> readAllTimeEntry(std::string_view line) {
    const auto date = readDate(line.substr(0, 10));
    if (!date || line.size() < 11 || line[10] != ' ')
        return std::nullopt;
    std::string_view rest = line.substr(10);
    // With nothing but blanks left, find_first_not_of gives npos; min turns that into the whole
    // length, so rest ends up empty for the next test.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.empty() || rest.front() != '-')
        return std::nullopt;
    const auto seconds = readTotalSeconds(rest.substr(1));
    if (!seconds)
        return std::nullopt;
    return AllTimeEntry{*date, *seconds};
}

} // namespace common::history
