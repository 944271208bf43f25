// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/DayRecords.h"

#include "common/HistoryFormat.h"
#include "common/InstallPaths.h"
#include "common/SettingsLines.h"
#include "common/TimeText.h"
#include "platform/Files.h"
#include "platform/Integer.h"

#include <utility>

namespace timer {

namespace install = common::install;

namespace {

// What the lists hold until their files are read: room for a day of sessions; the settings of
// a first start; an all-time history with no entry.
const std::string BuiltInDayHistory = LineList::emptyLines(216);
const std::string BuiltInSettings = LineList::emptyLines(
    17, "opt\r\n0:00:10\r\n0:00:15\r\n29.06.2007\r\n0:00:00\r\n0:00:00\r\n0:00:00\r\n");
const std::string BuiltInAllTimeHistory = LineList::emptyLines(66, "1\r\n");

// The count in a history's line 0. One below 0 or beyond what the file can hold is damage, not
// a count: it is refused as a text that is no integer.
long long entryCount(const LineList& history) {
    const std::string text = history.lineAt(0);
    const long long count = platform::toInteger(text);
    if (count < 0 || count > common::history::MaxEntryCount)
        throw platform::ConvertError("'" + text + "' is not a valid integer value");
    return count;
}

// A list read from a file that cannot be saved where it is (platform::checkSavable) is kept for
// the user like one that could not be read; the reason is returned for the start-up box.
std::optional<platform::FileCreateError> keepUnsavable(LineList& list, std::string_view file) {
    try {
        platform::checkSavable(file);
    } catch (const platform::FileCreateError& error) {
        list.disownFile(LineList::Origin::Unsavable);
        return error;
    }
    return std::nullopt;
}

// A day history start-up cannot use, told as the conversion's own message followed by the file's
// name in the form every later refusal of the kept file has. Further notes (a settings file that
// cannot be saved in place) follow it, so that the one start-up box tells all.
FailureAfterNotes unusableDayHistory(const platform::Error& error,
                                     std::vector<std::string> notes = {}) {
    notes.insert(notes.begin(),
                 KeptDataFile(install::DayHistoryFile, LineList::Origin::Unusable).what());
    return FailureAfterNotes(error, notes);
}

} // namespace

DayRecords::DayRecords()
    : dayHistory_(BuiltInDayHistory), settings_(BuiltInSettings),
      allTimeHistory_(BuiltInAllTimeHistory), dayHistoryAtStartUp_(BuiltInDayHistory),
      settingsAtStartUp_(BuiltInSettings) {}

std::optional<platform::FileCreateError> DayRecords::load() {
    try {
        dayHistory_.loadFile(install::DayHistoryFile);
        try {
            sessionCount_ = entryCount(dayHistory_);
        } catch (const platform::ConvertError& error) {
            // A day history whose count cannot be read is not one to record sessions in: the
            // file is kept as it is for the user to repair.
            dayHistory_.disownFile();
            throw unusableDayHistory(error);
        }
        auto unsavable = keepUnsavable(dayHistory_, install::DayHistoryFile);
        settings_.loadFile(install::SettingsFile);
        const auto unsavableSettings = keepUnsavable(settings_, install::SettingsFile);
        try {
            // The last total is what today's total is restored from and what closes the day: a
            // count past the totals, or a total that is no time, is damage as an unreadable
            // count is, found now rather than by a Stop that could not add up the day.
            common::parseTime(lastTotal());
        } catch (const platform::ConvertError& error) {
            dayHistory_.disownFile();
            std::vector<std::string> notes;
            if (unsavableSettings)
                notes.emplace_back(unsavableSettings->what());
            throw unusableDayHistory(error, notes);
        }
        rememberStartUp();
        return unsavable ? unsavable : unsavableSettings;
    } catch (...) {
        rememberStartUp();
        throw;
    }
}

void DayRecords::loadAllTimeHistory() {
    allTimeHistory_.loadFile(install::AllTimeHistoryFile);
    if (const auto unsavable = keepUnsavable(allTimeHistory_, install::AllTimeHistoryFile))
        throw *unsavable;
}

void DayRecords::rememberStartUp() {
    dayHistoryAtStartUp_ = dayHistory_.text();
    settingsAtStartUp_.setText(settings_.text());
}

std::string DayRecords::storedDate() const {
    return settings_.lineAt(common::StoredDateLine);
}

std::string DayRecords::lastTotal() const {
    return dayHistory_.lineAt(sessionCount_);
}

void DayRecords::makeRoomForSession() {
    makeRoomFor(dayHistory_, sessionCount_ + 1, install::DayHistoryFile);
}

void DayRecords::recordSession(std::string_view total) {
    makeRoomForSession();
    dayHistory_.replaceLine(sessionCount_ + 1, total);
    sessionCount_ = sessionCount_ + 1;
}

void DayRecords::saveDayHistory() {
    dayHistory_.replaceLine(0, std::to_string(sessionCount_));
    finishDayTurn();
    saveDataFile(dayHistory_, install::DayHistoryFile);
}

void DayRecords::clearDay() {
    sessionCount_ = 0;
    dayHistory_.loadFile(install::CleanTemplateFile);
    finishDayTurn();
    saveDataFile(dayHistory_, install::DayHistoryFile);
}

void DayRecords::clearAllTimeHistory() {
    if (isKeptDataFile(allTimeHistory_, install::AllTimeHistoryFile))
        throw KeptDataFile(install::AllTimeHistoryFile, allTimeHistory_.origin());
    allTimeHistory_.replaceLine(0, "1");
    allTimeHistory_.loadFile(install::CleanTemplateFile);
    saveDataFile(allTimeHistory_, install::AllTimeHistoryFile);
}

void DayRecords::replaceSettings(const SettingsEntry& entry) {
    settings_.replaceLine(common::WorkPeriodLine, entry.workPeriod);
    settings_.replaceLine(common::BreakLine, entry.breakPeriod);
    settings_.replaceLine(common::BreakfastLine, entry.breakfast);
    settings_.replaceLine(common::LunchLine, entry.lunch);
    settings_.replaceLine(common::DinnerLine, entry.dinner);
}

// The files follow the day's turn in the one order in which a program ended between any two of
// the saves leaves a day that the next start reads right: the all-time history with the closed
// day's entry, then the new day's clean history, then the settings with the new stored date.
// Until the settings are saved the stored day is the closed one, and its next closing finds the
// entry already there (storedDayClosed) and adds none; once they are, the day history on the
// disk is the new day's.
void DayRecords::closeStoredDay(const std::function<void()>& dayTurned) {
    for (const auto& [list, file] : {std::pair{&dayHistory_, install::DayHistoryFile},
                                     std::pair{&settings_, install::SettingsFile}}) {
        if (!list->loadedFromFile())
            refuseDayClosing(file, list->origin());
    }
    // An earlier turn whose files did not all follow is finished before another day is closed.
    finishDayTurn();
    // Every step that can refuse comes before any change: the clean template, a count that is
    // damage, a history with no room left keep the day where it is.
    LineList cleanDay;
    cleanDay.loadFile(install::CleanTemplateFile);
    const std::string entry = common::history::allTimeEntryText(storedDate(), lastTotal());
    std::string recovered;
    if (isKeptDataFile(allTimeHistory_, install::AllTimeHistoryFile)) {
        recovered = recoveries_.save(install::AllTimeHistoryFile, entry + "\r\n");
    } else if (!storedDayClosed()) {
        const std::string before = allTimeHistory_.text();
        const long long entries = entryCount(allTimeHistory_);
        makeRoomFor(allTimeHistory_, entries + 1, install::AllTimeHistoryFile);
        allTimeHistory_.replaceLine(entries + 1, entry);
        allTimeHistory_.replaceLine(0, std::to_string(entries + 1));
        try {
            saveDataFile(allTimeHistory_, install::AllTimeHistoryFile);
        } catch (...) {
            // Nothing of the day has reached the disk: it is not closed, in memory either.
            allTimeHistory_.setText(before);
            throw;
        }
    }
    const std::string keptNote =
        recovered.empty()
            ? std::string()
            : KeptDataFile(install::AllTimeHistoryFile, allTimeHistory_.origin(), recovered).what();
    settings_.replaceLine(common::StoredDateLine, common::todayText());
    sessionCount_ = 0;
    dayHistory_.setText(cleanDay.text());
    turnDue_ = DayTurn{dayHistory_.text(), true};
    dayTurned();
    try {
        finishDayTurn();
    } catch (const std::exception& failure) {
        // The closed day is in its recovery file only: the message must still say where.
        if (keptNote.empty())
            throw;
        throw FailureAfterNotes(failure, {keptNote});
    }
    if (!keptNote.empty())
        throw KeptDataFile(install::AllTimeHistoryFile, allTimeHistory_.origin(), recovered);
}

bool DayRecords::storedDayClosed() const {
    const long long entries = entryCount(allTimeHistory_);
    return entries > 0 && allTimeHistory_.lineAt(entries).rfind(
                              common::history::allTimeEntryText(storedDate(), ""), 0) == 0;
}

void DayRecords::finishDayTurn() {
    if (turnDue_.cleanDayHistory) {
        saveDataFile(dayHistory_, install::DayHistoryFile, *turnDue_.cleanDayHistory);
        turnDue_.cleanDayHistory.reset();
    }
    if (turnDue_.settings) {
        saveDataFile(settings_, install::SettingsFile);
        turnDue_.settings = false;
    }
}

std::vector<std::string> DayRecords::saveAll() {
    const bool dayChanged = dayHistory_.text() != dayHistoryAtStartUp_;
    dayHistory_.replaceLine(0, std::to_string(sessionCount_));
    return saveLists(dayHistory_.text(), dayChanged);
}

std::vector<std::string> DayRecords::saveProgress(bool sessionRuns,
                                                  const std::optional<std::string>& totalSoFar) {
    const bool dayChanged = sessionRuns || dayHistory_.text() != dayHistoryAtStartUp_;
    LineList progress(dayHistory_.text());
    long long sessions = sessionCount_;
    // A history with no room for the total is Stop's to report; the rest is saved.
    if (totalSoFar && progress.grow(sessions + 2))
        progress.replaceLine(++sessions, *totalSoFar);
    progress.replaceLine(0, std::to_string(sessions));
    return saveLists(progress.text(), dayChanged);
}

std::vector<std::string> DayRecords::saveLists(const std::string& dayText, bool dayChanged) {
    // A day turned in memory reaches the disk in its order first.
    finishDayTurn();
    std::vector<std::string> kept;
    const auto save = [this, &kept](const LineList& list, std::string_view file,
                                    const std::string& text, bool changed) {
        if (!isKeptDataFile(list, file)) {
            saveDataFile(list, file, text);
            return;
        }
        // A file start-up did not get to, left as it was, is no news: the box of the file that
        // stopped start-up has said so.
        if (list.origin() == LineList::Origin::BuiltIn && !changed)
            return;
        // What changed since start-up is not lost: it goes beside the file that is kept.
        const std::string recovered = changed ? recoveries_.save(file, text) : "";
        kept.push_back(KeptDataFile(file, list.origin(), recovered).what());
    };
    try {
        save(dayHistory_, install::DayHistoryFile, dayText, dayChanged);
        save(settings_, install::SettingsFile, settings_.text(),
             settings_.text() != settingsAtStartUp_.text());
    } catch (const std::exception& failure) {
        // A recovery file written before the failure is named with it.
        if (kept.empty())
            throw;
        throw FailureAfterNotes(failure, kept);
    }
    return kept;
}

} // namespace timer
