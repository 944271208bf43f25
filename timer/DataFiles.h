// Saving the timer's data files without ever losing what the user saved before. A list that
// does not hold its file's own content, because the file could not be read or used at start-up,
// is never saved over that file: the file is kept for the user to repair, and the save is
// refused with the usual create-file message and the reason. What such a list holds that
// cannot be lost (the sessions of the day, a closed day) goes to a recovery file beside it.
#pragma once

#include "LineList.h"
#include "platform/Errors.h"

#include <string>
#include <string_view>

// The refusal to save a list over its file because the file could not be read or used at
// start-up; with the recovery file, when what could not be saved went there instead.
class KeptDataFile : public platform::FileCreateError {
public:
    KeptDataFile(std::string_view windowsPath, LineList::Origin origin,
                 std::string_view recovered = {});
};

// What went wrong with a file at start-up, for messages: "could not be read at start-up".
std::string startupFault(LineList::Origin origin);

// Saves the list over its file; throws KeptDataFile when the file is kept for repair.
void saveDataFile(const LineList& list, std::string_view windowsPath);

// Whether saveDataFile would refuse the list as a kept file.
bool isKeptDataFile(const LineList& list, std::string_view windowsPath);

// Saves bytes beside a data file, as "<file>.<YYYY-MM-DD-HHMM>.recovered" (with a number added
// when that name is taken), and returns the Windows path of what it wrote. Throws what a save
// throws.
std::string saveRecoveryFile(std::string_view windowsPath, std::string_view bytes);

// Grows a history so that line index exists, as far as the list's capacity allows: a history
// never runs out of room for its next entry.
inline void makeRoomFor(LineList& list, long long index) {
    list.grow(index + 1);
}
