/*
 * A request is reduced to the state it asks for, and the work day is called only when the button
 * it offers leads there. Status is answered before that and changes nothing. Errors thrown by the
 * work day end here as an answer.
 */
#include "RemoteCommands.h"

#include "platform/Cp1251.h"

#include <algorithm>
#include <exception>

namespace timer::remote_commands {

namespace {

using common::timer_requests::ErrorPrefix;
using common::timer_requests::Ok;
using common::timer_requests::Request;
using common::timer_requests::StatusPrefix;

// A text of the work day (Windows-1251) as one field of an answer.
std::string field(std::string_view bytes) {
    std::string text = platform::fromCp1251(bytes).toStdString();
    // A tab separates the fields of the status line, so one inside a text would shift the fields
    // after it; "a\tb" becomes "a b".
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
    // Toggle is settled once, before anything changes: with Stop offered it means stop, otherwise
    // start.
    const bool stop =
        request == Request::Stop || (request == Request::Toggle && workDay.stopOffered());
    try {
        if (stop && workDay.stopOffered())
            workDay.stop();
        else if (!stop && !workDay.stopOffered())
            workDay.start();
    } catch (const std::exception& error) {
        // The answer carries the decoded message on one line, while the error box gets the bytes
        // unchanged.
        return {std::string(ErrorPrefix) + field(error.what()), std::string(error.what())};
    }
    return {std::string(Ok), std::nullopt};
}

} // namespace timer::remote_commands
