// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Errors.h"

#include <cstring>

namespace platform {

namespace {
// Path "/tmp/a" with reason "Is a directory" gives: Cannot open file "/tmp/a". Is a directory. The
// message itself ends without a stop unless the reason has one.
std::string quoted(std::string_view prefix, std::string_view path, std::string_view reason) {
    std::string message(prefix);
    message += " \"";
    message += path;
    message += "\". ";
    message += reason;
    return message;
}
} // namespace

FileOpenError::FileOpenError(std::string_view path, std::string_view reason)
    : Error("FileOpenError", quoted("Cannot open file", path, reason)) {}

FileCreateError::FileCreateError(std::string_view path, std::string_view reason)
    : Error("FileCreateError", quoted("Cannot create file", path, reason)) {}

FolderError::FolderError(std::string_view path, std::string_view reason)
    : Error("FolderError", quoted("Cannot use folder", path, reason)) {}

WriteError::WriteError() : Error("WriteError", "Stream write error") {}

CapacityError::CapacityError(std::string_view path)
    : Error("CapacityError", quoted("Cannot open file", path, "Text exceeds memo capacity")) {}

std::string reasonText(int errnoValue) {
    // Copied at once, since a later strerror call may overwrite its buffer.
    std::string text = std::strerror(errnoValue);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string withFullStop(std::string message) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and Cyrillic
    // endings would get no stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

} // namespace platform
