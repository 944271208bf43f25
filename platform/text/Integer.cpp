// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Integer.h"

#include "platform/Errors.h"

#include <climits>
#include <cstdint>

namespace platform {

int toInteger(std::string_view text) {
    const auto invalid = [&] {
        return ConvertError("'" + std::string(text) + "' is not a valid integer value");
    };
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at == text.size())
        throw invalid();
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            throw invalid();
        value = value * 10 + (text[at] - '0');
        // Stopping above 2147483648 keeps long digit strings from overflowing 64 bits yet lets
        // "-2147483648" through; the check after the loop refuses 2147483648 without a minus.
        if (value > std::int64_t(INT_MAX) + 1)
            throw invalid();
    }
    value = negative ? -value : value;
    if (value > INT_MAX)
        throw invalid();
    return static_cast<int>(value);
}

} // namespace platform
