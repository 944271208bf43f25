// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/FirstDataFiles.h"

#include <initializer_list>

namespace installation {

namespace {

constexpr std::string_view LineEnd = "\r\n";

std::string lines(std::initializer_list<std::string_view> texts, int emptyLinesAfter) {
    std::string bytes;
    for (const std::string_view text : texts)
        bytes.append(text).append(LineEnd);
    for (int i = 0; i < emptyLinesAfter; ++i)
        bytes.append(LineEnd);
    return bytes;
}

} // namespace

std::string emptyHistory() {
    return lines({"0"}, 216);
}

std::string firstSettings(std::string_view today) {
    return lines({"opt", "1:00:00", "0:15:00", today, "8:00:00", "13:00:00", "19:00:00"}, 17);
}

} // namespace installation
