// Saving the timer's data files without ever losing what the user saved before. A list that
// still holds its built-in content, because its file could not be read at start-up, is never
// saved over that file: the file is kept for the user to repair, and the save is refused with
// the usual create-file message.
#pragma once

#include "LineList.h"
#include "platform/Errors.h"

#include <string_view>

// The refusal to save a list over its file because the file could not be read at start-up.
class KeptDataFile : public platform::FileCreateError {
public:
    explicit KeptDataFile(std::string_view windowsPath);
};

void saveDataFile(const LineList& list, std::string_view windowsPath);

// Throws what saveDataFile would throw when list may not be saved over its file, so that a
// handler that saves several lists can refuse before it changes any of them.
void checkDataFileSaveable(const LineList& list, std::string_view windowsPath);

// Grows a history so that line index exists, as far as the list's capacity allows: a history
// never runs out of room for its next entry.
inline void makeRoomFor(LineList& list, long long index) {
    list.grow(index + 1);
}
