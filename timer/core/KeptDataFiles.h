// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the timer's data files without ever losing what the user saved before. A list that
// does not hold its file's own content, because the file could not be read, used or saved in
// place at start-up, is never saved over that file: the file is kept for the user to repair,
// and the save is refused with the usual create-file message and the reason. What such a list
// holds that cannot be lost (the sessions of the day, a closed day) goes to a recovery file
// beside it, and every message after that names the recovery file, whatever fails next.
#pragma once

#include "platform/Errors.h"
#include "timer/core/LineList.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace timer {

// The refusal to save a list over its file because the file could not be read or used at
// start-up; with the recovery file, when what could not be saved went there instead.
class KeptDataFile : public platform::FileCreateError {
public:
    KeptDataFile(std::string_view windowsPath, LineList::Origin origin,
                 std::string_view recovered = {});
};

// A failure that came after notes that must reach the user (those naming recovery files): its
// message is the failure's, then each note, so that one box or one log line tells all of it.
class FailureAfterNotes : public platform::Error {
public:
    FailureAfterNotes(const std::exception& failure, const std::vector<std::string>& notes);
};

// The refusal to close the stored day because a list it needs does not hold its file's own
// content: names that file in the form of what went wrong with it at start-up (it could not be
// opened, or it is kept and cannot be created over).
[[noreturn]] void refuseDayClosing(std::string_view windowsPath, LineList::Origin origin);

// Saves the list over its file; throws KeptDataFile when the file is kept for repair. The one
// way a data file reaches the disk.
void saveDataFile(const LineList& list, std::string_view windowsPath);
// The same with text made from the list in its stead (the day history with a running session
// counted); whether the file is kept is the list's to say.
void saveDataFile(const LineList& list, std::string_view windowsPath, std::string_view text);

// Whether saveDataFile would refuse the list as a kept file.
bool isKeptDataFile(const LineList& list, std::string_view windowsPath);

// Saves bytes beside a data file, as "<file>.<YYYY-MM-DD-HHMM>.recovered" (with a number added
// when that name is taken), and returns the Windows path of what it wrote. Throws what a save
// throws.
std::string saveRecoveryFile(std::string_view windowsPath, std::string_view bytes);

// The recovery files of one run of the program: bytes already recovered for a file, and still
// there, are not written again under a new name; the name of the earlier copy is returned.
class RecoveryFiles {
public:
    std::string save(std::string_view windowsPath, std::string_view bytes);

private:
    struct Recovered {
        std::string bytes;
        std::string name;
    };
    std::map<std::string, Recovered, std::less<>> last_;
};

// Grows a history so that line index exists. A history never drops its next entry: when the
// file cannot hold it, this throws a FileCreateError naming the file, before anything changed.
void makeRoomFor(LineList& list, long long index, std::string_view windowsPath);

} // namespace timer
