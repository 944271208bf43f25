// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RequestReader.h"

#include <utility>

namespace platform {

RequestReader::RequestReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

RequestReader::State RequestReader::take(std::string_view bytes) {
    for (const char byte : bytes) {
        if (state_ != State::Incomplete)
            break;
        line_ += byte;
        bool begun = false;
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            // A line that begins another wins: with "ab" and "abc" listed, "abc" is never reached.
            if (line_ == lines_[index]) {
                state_ = State::Taken;
                request_ = index;
            }
            begun = begun || std::string_view(lines_[index]).starts_with(line_);
        }
        if (!begun)
            state_ = State::Refused;
    }
    return state_;
}

// A request already taken stays taken when its connection ends.
RequestReader::State RequestReader::end() {
    if (state_ == State::Incomplete)
        state_ = State::Refused;
    return state_;
}

} // namespace platform
