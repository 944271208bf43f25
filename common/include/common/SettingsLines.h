// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file ("mofft.opt"), one value per line: its first line only names the file, the
// others hold these values. Times are written as the clock shows them ("8:00:00"), periods as
// durations ("1:00:00"), the date as "DD.MM.YYYY". The timer reads and writes them; the report
// reads the stored date, to place the day history's total.
#pragma once

namespace common {

enum SettingsLine : long long {
    // How long a work session runs before its reminders come.
    WorkPeriodLine = 1,
    // How long a break lasts before its reminders come.
    BreakLine = 2,
    // The day the day history belongs to; a later first Start closes that day.
    StoredDateLine = 3,
    BreakfastLine = 4,
    LunchLine = 5,
    DinnerLine = 6,
};

} // namespace common
