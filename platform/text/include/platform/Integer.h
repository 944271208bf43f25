// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of a whole text to an integer, as the data files' counters are read.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The integer that the whole text writes: optional leading blanks, an optional sign, decimal
// digits, within the range of a 32-bit int. Anything else throws ConvertError
// "'%s' is not a valid integer value" naming the text.
int toInteger(std::string_view text);

} // namespace platform
