// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/ControlAnswers.h"

#include "platform/Cp1251.h"

#include <algorithm>
#include <exception>

namespace timer::control_answers {

namespace {

using common::control_protocol::ErrorPrefix;
using common::control_protocol::Ok;
using common::control_protocol::Request;
using common::control_protocol::StatusPrefix;

// A text of the work day (Windows-1251) as one field of an answer.
std::string field(std::string_view bytes) {
    std::string text = platform::fromCp1251(bytes).toStdString();
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

std::string statusLine(const WorkDay& workDay) {
    return std::string(StatusPrefix) + (workDay.running() ? "running" : "stopped") + '\t' +
           field(workDay.elapsedText()) + '\t' + field(workDay.todayTotal()) + '\t' +
           std::to_string(workDay.sessionCount());
}

Answer carryOut(WorkDay& workDay, Request request) {
    if (request == Request::Status)
        return {statusLine(workDay), std::nullopt};
    const bool stop =
        request == Request::Stop || (request == Request::Toggle && workDay.stopOffered());
    try {
        if (stop && workDay.stopOffered())
            workDay.stop();
        else if (!stop && !workDay.stopOffered())
            workDay.start();
    } catch (const std::exception& error) {
        return {std::string(ErrorPrefix) + field(error.what()), std::string(error.what())};
    }
    return {std::string(Ok), std::nullopt};
}

} // namespace timer::control_answers
