// SPDX-License-Identifier: GPL-3.0-or-later
// The days of a month for the report's chart as the chart tests give them: thirty days from
// 21.11.2026, each with its total. For the tests that link the report.
#pragma once

#include "report/core/History.h"

#include <QDate>
#include <vector>

namespace testing_support {

// Thirty days from 21.11.2026 with the totals given, in seconds.
inline std::vector<report::DayTotal> thirtyDays(const std::vector<long long>& seconds) {
    std::vector<report::DayTotal> days;
    const QDate first(2026, 11, 21);
    for (std::size_t i = 0; i < seconds.size(); ++i)
        days.push_back({first.addDays(static_cast<qint64>(i)), seconds[i]});
    return days;
}

} // namespace testing_support
