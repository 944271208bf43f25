// SPDX-License-Identifier: GPL-3.0-or-later
// The day totals as a CSV table for spreadsheets: a header line, then one line per day,
// "2026-12-14,28800,8:00:00" (ISO date, whole seconds, the same as hours, minutes and seconds),
// lines ending in CR LF as RFC 4180 has them.
#pragma once

#include "report/core/History.h"

#include <QByteArray>
#include <vector>

namespace report {

QByteArray csvTable(const std::vector<DayTotal>& days);

} // namespace report
