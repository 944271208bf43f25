// SPDX-License-Identifier: GPL-3.0-or-later
// The failures that the platform layer and the programs raise. Each kind of failure has its own
// type so that handlers and tests can tell them apart; every message is the exact text the user
// sees (before the error box adds its full stop), in the Windows-1251 byte encoding that the
// programs use for all their texts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class Error : public std::runtime_error {
public:
    Error(std::string kind, const std::string& message)
        : std::runtime_error(message), kind_(std::move(kind)) {}
    // The name of the kind of failure, as the fatal start-up box shows it.
    const std::string& kind() const noexcept { return kind_; }

private:
    std::string kind_;
};

// A file could not be opened for reading.
class FileOpenError : public Error {
public:
    FileOpenError(std::string_view path, std::string_view reason);
};

// A file could not be created or opened for writing.
class FileCreateError : public Error {
public:
    FileCreateError(std::string_view path, std::string_view reason);
};

// A folder the programs keep for themselves cannot be made or is not safely theirs.
class FolderError : public Error {
public:
    FolderError(std::string_view path, std::string_view reason);
};

// Not all bytes of a save could be written.
class WriteError : public Error {
public:
    WriteError();
};

// A file too large for a list box: the file named, as a file that cannot be opened is.
class CapacityError : public Error {
public:
    explicit CapacityError(std::string_view path);
};

// A text that is not the value it should be (a time, an integer).
class ConvertError : public Error {
public:
    explicit ConvertError(const std::string& message) : Error("ConvertError", message) {}
};

// A sound device or sound file that cannot be opened.
class SoundError : public Error {
public:
    explicit SoundError(const std::string& message) : Error("SoundError", message) {}
};

// The operating system's text for an errno value, with trailing blanks, line breaks and full
// stops removed so that it can be embedded in a message.
std::string reasonText(int errnoValue);

// A message as the error box shows it: with a full stop appended when it is not empty and its
// last character's code is greater than that of the full stop.
std::string withFullStop(std::string message);

} // namespace platform
