// SPDX-License-Identifier: GPL-3.0-or-later
// What the settings window hands over when "Сохранить" is clicked: the five values as typed, as
// Windows-1251 bytes. Whether they are written is the work day's to decide
// (WorkDay::applySettings), after the access password has been checked.
#pragma once

#include <string>

namespace timer {

struct SettingsEntry {
    std::string workPeriod;
    std::string breakPeriod;
    std::string breakfast;
    std::string lunch;
    std::string dinner;
};

} // namespace timer
