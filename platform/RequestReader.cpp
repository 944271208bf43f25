/*
 * Matches a request line byte by byte as it arrives, in pieces of whatever size; the first state
 * other than Incomplete is final, and later bytes are ignored.
 */
#include "platform/RequestReader.h"

namespace platform {

RequestReader::State RequestReader::take(std::string_view bytes) {
    for (const char byte : bytes) {
        if (state_ != State::Incomplete)
            break;
        line_ += byte;
        if (line_ == QuitRequestLine)
            state_ = State::Quit;
        else if (line_ == RaiseRequestLine)
            state_ = State::Raise;
        else if (!QuitRequestLine.starts_with(line_) && !RaiseRequestLine.starts_with(line_))
            state_ = State::Refused;
    }
    return state_;
}

RequestReader::State RequestReader::end() {
    // An unfinished line can no longer become a request.
    if (state_ == State::Incomplete)
        state_ = State::Refused;
    return state_;
}

} // namespace platform
