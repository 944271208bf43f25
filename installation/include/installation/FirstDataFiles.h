// SPDX-License-Identifier: GPL-3.0-or-later
// The data files a new installation starts with, byte for byte: the clean template, the day and
// all-time histories ("0" and room for a day of sessions) and the settings (work period 1:00:00,
// break 0:15:00, the stored date, breakfast, lunch and dinner at 8, 13 and 19 o'clock).
#pragma once

#include <string>
#include <string_view>

namespace installation {

// "0" and 216 empty lines, each line followed by CR LF.
std::string emptyHistory();

// The settings with today as the stored date ("DD.MM.YYYY"), then 17 empty lines.
std::string firstSettings(std::string_view today);

} // namespace installation
