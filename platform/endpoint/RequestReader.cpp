#include "platform/RequestReader.h"

#include <array>
#include <utility>

namespace platform {

namespace {

using State = RequestReader::State;

constexpr std::array Requests{
    std::pair{QuitRequestLine, State::Quit},     std::pair{RaiseRequestLine, State::Raise},
    std::pair{StartRequestLine, State::Start},   std::pair{StopRequestLine, State::Stop},
    std::pair{ToggleRequestLine, State::Toggle}, std::pair{StatusRequestLine, State::Status},
};

} // namespace

RequestReader::State RequestReader::take(std::string_view bytes) {
    for (const char byte : bytes) {
        if (state_ != State::Incomplete)
            break;
        line_ += byte;
        bool begun = false;
        for (const auto& [line, request] : Requests) {
            if (line_ == line)
                state_ = request;
            begun = begun || line.starts_with(line_);
        }
        if (!begun)
            state_ = State::Refused;
    }
    return state_;
}

RequestReader::State RequestReader::end() {
    if (state_ == State::Incomplete)
        state_ = State::Refused;
    return state_;
}

bool RequestReader::answered(State state) {
    return state == State::Start || state == State::Stop || state == State::Toggle ||
           state == State::Status;
}

std::string_view RequestReader::lineOf(State state) {
    for (const auto& [line, request] : Requests)
        if (request == state)
            return line;
    return {};
}

} // namespace platform
