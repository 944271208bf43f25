// SPDX-License-Identifier: GPL-3.0-or-later
// The day's records: the lists of the timer's three data files (the day history, the settings,
// the all-time history), what they hold until their files are read, how start-up reads them and
// how they are saved, by the rules that keep a file start-up could not read or use for the user
// to repair and put what cannot be saved over it in a recovery file beside it (KeptDataFiles.h).
// Also the file work of the day's turns: a session's total recorded, "C" of either history, the
// stored day closed into the all-time history. Only the records read and write the data files;
// the work day (WorkDay) decides by its rules when they do. Values are the lines' own text
// (Windows-1251 bytes). A failing step throws and ends the operation there; the steps before it
// keep their effect.
#pragma once

#include "platform/Errors.h"
#include "timer/core/KeptDataFiles.h"
#include "timer/core/LineList.h"
#include "timer/core/SettingsEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace timer {

class DayRecords {
public:
    DayRecords();

    // Start-up: the day history, whose line 0 must be its count of sessions, then the settings,
    // then the day history's last total, which must be a time. A file that cannot be read ends
    // it there (thrown). A count or a last total that is damage does too, with the file named
    // and kept for repair, what is recorded meanwhile going to its recovery file at close. A
    // file that cannot be saved where it is does not: both lists are read all the same, the file
    // is kept for repair, and its error is returned, to be told once what was read has been
    // taken. Either way the lists as they then are count as what start-up left.
    std::optional<platform::FileCreateError> load();
    // Start-up, a step of its own after load(): the all-time history. When it cannot be read the
    // list stays built in (line 0 "1" and empty lines) and is never saved over the file.
    void loadAllTimeHistory();

    const LineList& dayHistory() const { return dayHistory_; }
    const LineList& settings() const { return settings_; }
    const LineList& allTimeHistory() const { return allTimeHistory_; }
    // The settings as start-up left them: what the settings window shows, whenever it is built.
    const LineList& settingsAtStartUp() const { return settingsAtStartUp_; }
    std::string storedDate() const;
    // The sessions recorded in the day history: its line 0 as start-up read it, then counted on.
    long long sessionCount() const { return sessionCount_; }
    // The day history's total after its last session.
    std::string lastTotal() const;

    // A session's total joins the day history in two steps, so that a history with no room for
    // it stops the session's end before anything changed: first the room, which throws a
    // FileCreateError naming the file when the file cannot hold it; then the total.
    void makeRoomForSession();
    void recordSession(std::string_view total);
    // Line 0 takes the count of sessions, and the day history is saved. This, "C" of the day,
    // the close and a checkpoint first save what a day's closing could not (finishDayTurn).
    void saveDayHistory();
    // "C" of the day: no sessions, the clean template as the day history, and that saved.
    void clearDay();
    // "C" of the all-time history: line 0 becomes "1", the clean template replaces the list, and
    // the list replaces the file. A file kept for repair is refused before anything changes, as
    // the template would pass for the file's own content.
    void clearAllTimeHistory();
    // The five values replace their settings lines (lines the list does not have are not made).
    // The settings reach their file at close, or with the stored date at a day's closing.
    void replaceSettings(const SettingsEntry& entry);

    // The stored day's last total becomes an all-time entry, the stored date becomes today, and
    // the day history starts afresh from the clean template; the files follow in this order:
    // the all-time history, the day history, the settings. dayTurned is called as the stored
    // date changes, before the new day's history is saved, so that what the work day counts for
    // the day turns with it also when that fails. A stored day whose entry is already the
    // all-time history's last (the program ended before the other files followed) is not
    // entered again. Refused before anything changes: a day history or settings not read from
    // their files, an unreadable clean template, a damaged all-time count, a history with no
    // room left, an all-time history that cannot be saved. After that, what cannot be saved is
    // saved before anything else of the new day (finishDayTurn). An all-time history that could
    // not be read at start-up is kept as it is, and the entry goes to a recovery file beside it.
    void closeStoredDay(const std::function<void()>& dayTurned);

    // At close: line 0 takes the count of sessions, and the day history and the settings are
    // saved. A file that could not be read or used at start-up is kept as it was, and the list,
    // when it changed since start-up, goes to a recovery file beside it; the notes returned say
    // so, one per kept file (none for a file start-up did not get to and that nothing changed).
    // Any other failure throws, with the notes so far in its message.
    std::vector<std::string> saveAll();
    // At a checkpoint: saves as saveAll does, with the running session's total so far, when
    // there is one and the history has room for it, as one more session in what is saved; the
    // lists in memory stay as they are. A running session counts as a change even when its total
    // could not be added up (no total given).
    std::vector<std::string> saveProgress(bool sessionRuns,
                                          const std::optional<std::string>& totalSoFar);

private:
    // What the disk still lacks of a day turned in memory: the new day's clean history, then the
    // settings with its stored date. A day history of the new day with sessions in it must never
    // reach the disk while the settings there still hold the closed day.
    struct DayTurn {
        std::optional<std::string> cleanDayHistory;
        bool settings = false;
    };

    std::vector<std::string> saveLists(const std::string& dayText, bool dayChanged);
    void rememberStartUp();
    // Whether the all-time history's last entry is the stored day's.
    bool storedDayClosed() const;
    // Saves what turnDue_ holds, in its order; what was saved is no longer due.
    void finishDayTurn();

    LineList dayHistory_;
    LineList settings_;
    LineList allTimeHistory_;
    long long sessionCount_ = 0;
    // The lists as start-up left them: a list kept for repair is recovered only when it changed.
    std::string dayHistoryAtStartUp_;
    LineList settingsAtStartUp_;
    // Each content is recovered once: a further close or checkpoint names the same file.
    RecoveryFiles recoveries_;
    DayTurn turnDue_;
};

} // namespace timer
