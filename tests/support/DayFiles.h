// SPDX-License-Identifier: GPL-3.0-or-later
// The data files of an installation as the tests lay them out: a day history with room for a
// day of sessions, the settings with a stored date, an empty all-time history and the clean
// template, on a temporary drive C:.
#pragma once

#include "support/TestSupport.h"

#include <string>

namespace testing_support {

// "0" and room lines after it, each followed by a line break.
std::string emptyHistory(int room = 216);

// A settings file as the installation writes it.
std::string settingsFile(const std::string& storedDate, const std::string& workPeriod = "1:00:00",
                         const std::string& breakPeriod = "0:15:00",
                         const std::string& breakfast = "8:00:00",
                         const std::string& lunch = "13:00:00",
                         const std::string& dinner = "19:00:00");

// The clean template, an empty day and all-time history, the settings and a ReadMe.txt.
void installDataFiles(const TempDriveC& drive, const std::string& storedDate);

} // namespace testing_support
