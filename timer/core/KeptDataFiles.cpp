// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/KeptDataFiles.h"

#include "platform/Clock.h"
#include "platform/Files.h"

#include <cstdio>

namespace timer {

namespace {

std::string keptReason(LineList::Origin origin, std::string_view recovered) {
    std::string reason;
    switch (origin) {
    case LineList::Origin::BuiltIn:
        reason = "It was not read at start-up and is kept as it was";
        break;
    case LineList::Origin::Unusable:
        reason = "Its content could not be used at start-up and it is kept as it was";
        break;
    case LineList::Origin::Unsavable:
        reason = "It could not be saved in place at start-up and is kept as it was";
        break;
    case LineList::Origin::Unreadable:
    case LineList::Origin::File:
        reason = "It could not be read at start-up and is kept as it was";
        break;
    }
    if (!recovered.empty())
        reason += ". What could not be saved is in \"" + std::string(recovered) + "\"";
    return reason;
}

std::string joined(const std::exception& failure, const std::vector<std::string>& notes) {
    std::string message = failure.what();
    for (const std::string& note : notes)
        message += ". " + note;
    return message;
}

std::string kindOf(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const platform::Error*>(&failure))
        return error->kind();
    return "Error";
}

} // namespace

KeptDataFile::KeptDataFile(std::string_view windowsPath, LineList::Origin origin,
                           std::string_view recovered)
    : platform::FileCreateError(windowsPath, keptReason(origin, recovered)) {}

FailureAfterNotes::FailureAfterNotes(const std::exception& failure,
                                     const std::vector<std::string>& notes)
    : platform::Error(kindOf(failure), joined(failure, notes)) {}

void refuseDayClosing(std::string_view windowsPath, LineList::Origin origin) {
    switch (origin) {
    case LineList::Origin::Unusable:
        throw platform::FileCreateError(
            windowsPath, "Its content could not be used at start-up, so the day is not closed");
    case LineList::Origin::Unsavable:
        throw platform::FileCreateError(
            windowsPath, "It could not be saved in place at start-up, so the day is not closed");
    case LineList::Origin::BuiltIn:
        throw platform::FileOpenError(windowsPath,
                                      "It was not read at start-up, so the day is not closed");
    case LineList::Origin::Unreadable:
    case LineList::Origin::File:
        break;
    }
    throw platform::FileOpenError(windowsPath,
                                  "It could not be read at start-up, so the day is not closed");
}

bool isKeptDataFile(const LineList& list, std::string_view windowsPath) {
    return !list.loadedFromFile() && platform::fileExists(windowsPath);
}

void saveDataFile(const LineList& list, std::string_view windowsPath) {
    saveDataFile(list, windowsPath, list.text());
}

void saveDataFile(const LineList& list, std::string_view windowsPath, std::string_view text) {
    if (isKeptDataFile(list, windowsPath))
        throw KeptDataFile(windowsPath, list.origin());
    platform::writeWholeFile(windowsPath, text);
}

std::string saveRecoveryFile(std::string_view windowsPath, std::string_view bytes) {
    const platform::LocalDateTime now = platform::localNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d", now.year, now.month, now.day,
                  now.hour, now.minute);
    std::string recovery = std::string(windowsPath) + "." + stamp + ".recovered";
    for (int copy = 2; platform::fileExists(recovery); ++copy)
        recovery =
            std::string(windowsPath) + "." + stamp + "-" + std::to_string(copy) + ".recovered";
    platform::writeWholeFile(recovery, bytes);
    return recovery;
}

std::string RecoveryFiles::save(std::string_view windowsPath, std::string_view bytes) {
    const auto last = last_.find(windowsPath);
    if (last != last_.end() && last->second.bytes == bytes &&
        platform::fileExists(last->second.name))
        return last->second.name;
    std::string name = saveRecoveryFile(windowsPath, bytes);
    last_[std::string(windowsPath)] = Recovered{std::string(bytes), name};
    return name;
}

void makeRoomFor(LineList& list, long long index, std::string_view windowsPath) {
    if (!list.grow(index + 1))
        throw platform::FileCreateError(windowsPath, "Text exceeds memo capacity");
}

} // namespace timer
