#include "WorkDay.h"

#include "DataFiles.h"
#include "Reminders.h"
#include "common/HistoryFormat.h"
#include "common/InstallPaths.h"
#include "platform/AccessPassword.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Integer.h"

#include <QByteArray>
#include <optional>
#include <utility>

namespace timer {

using common::currentTime;
using common::formatTime;
using common::parseTime;
using common::todayText;
namespace install = common::install;

namespace {

const std::string Zero = "0:00:00";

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

} // namespace

// Emits changed() when an operation ends, however it ends.
class WorkDay::ChangeNotice {
public:
    explicit ChangeNotice(WorkDay* day) : day_(day) {}
    ~ChangeNotice() { emit day_->changed(); }
    ChangeNotice(const ChangeNotice&) = delete;
    ChangeNotice& operator=(const ChangeNotice&) = delete;

private:
    WorkDay* day_;
};

WorkDay::WorkDay(QObject* parent)
    : QObject(parent), startTime_(Zero), elapsedText_("t"), clockText_(Zero), todayTotal_(Zero),
      dayHistory_(BuiltInDayHistory), settings_(BuiltInSettings),
      allTimeHistory_(BuiltInAllTimeHistory), dayHistoryAtStartUp_(BuiltInDayHistory),
      settingsAtStartUp_(BuiltInSettings) {}

std::string WorkDay::storedDate() const {
    return settings_.lineAt(StoredDateLine);
}

void WorkDay::load() {
    const ChangeNotice notice(this);
    try {
        loadFiles();
    } catch (...) {
        rememberStartUpTexts();
        throw;
    }
    rememberStartUpTexts();
    greet();
}

void WorkDay::loadFiles() {
    dateShown_ = todayText();
    dayHistory_.loadFile(install::DayHistoryFile);
    try {
        sessionCount_ = entryCount(dayHistory_);
    } catch (const platform::ConvertError&) {
        // A day history whose count cannot be read is not one to record sessions in: the file
        // is kept as it is for the user to repair.
        dayHistory_.disownFile();
        throw;
    }
    // A file that cannot be saved in place does not end the load: the day it holds is shown
    // and counted on, and its box comes once the load is done.
    auto unsavable = keepUnsavable(dayHistory_, install::DayHistoryFile);
    settings_.loadFile(install::SettingsFile);
    const auto unsavableSettings = keepUnsavable(settings_, install::SettingsFile);
    if (!unsavable)
        unsavable = unsavableSettings;
    if (storedDate() == todayText())
        todayTotal_ = dayHistory_.lineAt(sessionCount_);
    if (unsavable)
        throw *unsavable;
}

void WorkDay::loadAllTimeHistory() {
    allTimeHistory_.loadFile(install::AllTimeHistoryFile);
    if (const auto unsavable = keepUnsavable(allTimeHistory_, install::AllTimeHistoryFile))
        throw *unsavable;
}

void WorkDay::rememberStartUpTexts() {
    dayHistoryAtStartUp_ = dayHistory_.text();
    settingsAtStartUp_ = settings_.text();
}

void WorkDay::greet() {
    if (const auto greeting = greetingFor(currentTime()))
        emit soundDue(*greeting);
}

void WorkDay::tick() {
    // One reading of the clock, so that the elapsed text and the clock text always agree.
    const common::DayFraction now = currentTime();
    elapsedText_ = formatTime(now - parseTime(startTime_));
    clockText_ = formatTime(now);
    emit clockTicked();

    if (clockText_ == "7:00:00")
        emit soundDue(TimerSound::Morning);
    if (clockText_ == "23:00:00")
        emit soundDue(TimerSound::Night);
    if (clockText_ == settings_.lineAt(BreakfastLine))
        emit soundDue(TimerSound::Breakfast);
    if (clockText_ == settings_.lineAt(LunchLine))
        emit soundDue(TimerSound::Lunch);
    if (clockText_ == settings_.lineAt(DinnerLine))
        emit soundDue(TimerSound::Dinner);
    if (clockText_ == "23:59:59") {
        setTicking(false);
        remind(Attention::EndOfDay, TimerSound::EndOfDay);
    }
    if (running_)
        checkPeriod(WorkPeriodLine, TimerSound::WorkReminder, Attention::WorkEndsSoon,
                    Attention::WorkEnds, Attention::WorkOverrun);
    else
        checkPeriod(BreakLine, TimerSound::BreakReminder, Attention::BreakEndsSoon,
                    Attention::BreakEnds, Attention::BreakOverrun);
}

// Five minutes before, at and five minutes after the end of the period in a settings line. The
// line is compared as written for the reminder at the end, and read as a time for the others.
void WorkDay::checkPeriod(SettingsLine line, TimerSound sound, Attention soon, Attention ends,
                          Attention overrun) {
    const std::string period = settings_.lineAt(line);
    if (elapsedText_ == earlyThreshold(period))
        remind(soon, sound);
    if (elapsedText_ == period)
        remind(ends, sound);
    if (elapsedText_ == lateThreshold(period))
        remind(overrun, sound);
}

void WorkDay::remind(Attention reason, TimerSound sound) {
    emit attentionDue(reason);
    emit soundDue(sound);
}

void WorkDay::start() {
    const ChangeNotice notice(this);
    running_ = true;
    startTime_ = formatTime(currentTime());
    stopOffered_ = true;
    if (storedDate() != todayText())
        closeStoredDay();
    setTicking(true);
}

// The stored day's last total becomes an all-time entry, and the day history starts afresh
// from the clean template. The day is closed only with the day history and the settings read
// from their files; an all-time history that could not be read at start-up is kept as it is,
// and the closed day's entry goes to a recovery file beside it instead.
void WorkDay::closeStoredDay() {
    for (const auto& [list, file] : {std::pair{&dayHistory_, install::DayHistoryFile},
                                     std::pair{&settings_, install::SettingsFile}}) {
        if (!list->loadedFromFile())
            refuseDayClosing(file, list->origin());
    }
    const std::string entry =
        common::history::allTimeEntryText(storedDate(), dayHistory_.lineAt(sessionCount_));
    std::string recovered;
    if (isKeptDataFile(allTimeHistory_, install::AllTimeHistoryFile)) {
        recovered = recoveries_.save(install::AllTimeHistoryFile, entry + "\r\n");
    } else {
        // Both checks come before any change: a count that is damage, or a history with no room
        // left, keeps the day where it is.
        const long long entries = entryCount(allTimeHistory_);
        makeRoomFor(allTimeHistory_, entries + 1, install::AllTimeHistoryFile);
        allTimeHistory_.replaceLine(entries + 1, entry);
        allTimeHistory_.replaceLine(0, std::to_string(entries + 1));
    }
    const std::string keptNote =
        recovered.empty()
            ? std::string()
            : KeptDataFile(install::AllTimeHistoryFile, allTimeHistory_.origin(), recovered).what();
    settings_.replaceLine(StoredDateLine, todayText());
    todayTotal_ = Zero;
    sessionCount_ = 0;
    try {
        dayHistory_.loadFile(install::CleanTemplateFile);
        saveDataFile(dayHistory_, install::DayHistoryFile);
    } catch (const std::exception& failure) {
        // The closed day is in its recovery file only: the message must still say where.
        if (keptNote.empty())
            throw;
        throw FailureAfterNotes(failure, {keptNote});
    }
    if (!keptNote.empty())
        throw KeptDataFile(install::AllTimeHistoryFile, allTimeHistory_.origin(), recovered);
    saveDataFile(allTimeHistory_, install::AllTimeHistoryFile);
}

// The total is added up from the elapsed text of the last tick, not from a fresh reading of the
// clock; the break counts from now.
void WorkDay::recordSession() {
    makeRoomFor(dayHistory_, sessionCount_ + 1, install::DayHistoryFile);
    running_ = false;
    todayTotal_ = formatTime(parseTime(todayTotal_) + parseTime(elapsedText_));
    startTime_ = formatTime(currentTime());
    stopOffered_ = false;
    dayHistory_.replaceLine(sessionCount_ + 1, todayTotal_);
    sessionCount_ = sessionCount_ + 1;
}

void WorkDay::stop() {
    const ChangeNotice notice(this);
    recordSession();
    dayHistory_.replaceLine(0, std::to_string(sessionCount_));
    saveDataFile(dayHistory_, install::DayHistoryFile);
    setTicking(true);
}

bool WorkDay::leaveOut(const std::string& sessionStart, long long milliseconds) {
    if (!running_ || startTime_ != sessionStart || milliseconds <= 0)
        return false;
    const ChangeNotice notice(this);
    const common::DayFraction now = currentTime();
    startTime_ = formatTime(parseTime(startTime_) + milliseconds / common::MillisecondsPerDay);
    elapsedText_ = formatTime(now - parseTime(startTime_));
    emit clockTicked();
    return true;
}

void WorkDay::clearDay() {
    const ChangeNotice notice(this);
    todayTotal_ = Zero;
    sessionCount_ = 0;
    dayHistory_.loadFile(install::CleanTemplateFile);
    saveDataFile(dayHistory_, install::DayHistoryFile);
}

void WorkDay::clearAllTimeHistory() {
    if (isKeptDataFile(allTimeHistory_, install::AllTimeHistoryFile))
        throw KeptDataFile(install::AllTimeHistoryFile, allTimeHistory_.origin());
    allTimeHistory_.replaceLine(0, "1");
    allTimeHistory_.loadFile(install::CleanTemplateFile);
    saveDataFile(allTimeHistory_, install::AllTimeHistoryFile);
}

bool WorkDay::applySettings(const QString& typedPassword, const SettingsEntry& entry) {
    if (!accessGranted(typedPassword))
        return false;
    if (entry.workPeriod.empty())
        return false;
    if (entry.breakPeriod.empty())
        return false;
    settings_.replaceLine(WorkPeriodLine, entry.workPeriod);
    settings_.replaceLine(BreakLine, entry.breakPeriod);
    settings_.replaceLine(BreakfastLine, entry.breakfast);
    settings_.replaceLine(LunchLine, entry.lunch);
    settings_.replaceLine(DinnerLine, entry.dinner);
    return true;
}

// The typed text's UTF-8 bytes, exactly as typed, against the installation's hash; the
// temporary copy is wiped as soon as it has been checked.
bool WorkDay::accessGranted(const QString& typedPassword) const {
    QByteArray typed = typedPassword.toUtf8();
    const bool matches = platform::verifyAccessPassword(
        install::AccessHashFile, std::string_view(typed.constData(), typed.size()));
    platform::wipeSecret(typed.data(), static_cast<std::size_t>(typed.size()));
    return matches;
}

std::vector<std::string> WorkDay::saveAll() {
    const ChangeNotice notice(this);
    if (running_)
        recordSession();
    const bool dayChanged = dayHistory_.text() != dayHistoryAtStartUp_;
    dayHistory_.replaceLine(0, std::to_string(sessionCount_));
    return saveLists(dayHistory_.text(), dayChanged);
}

std::vector<std::string> WorkDay::saveProgress() {
    const bool dayChanged = running_ || dayHistory_.text() != dayHistoryAtStartUp_;
    LineList progress(dayHistory_.text());
    long long sessions = sessionCount_;
    if (running_) {
        try {
            const std::string total = formatTime(parseTime(todayTotal_) + parseTime(elapsedText_));
            makeRoomFor(progress, sessionCount_ + 1, install::DayHistoryFile);
            progress.replaceLine(++sessions, total);
        } catch (const platform::Error&) {
            // A total that cannot be added up, or a history with no room for it, is Stop's to
            // report; the rest is saved.
            sessions = sessionCount_;
        }
    }
    progress.replaceLine(0, std::to_string(sessions));
    return saveLists(progress.text(), dayChanged);
}

std::vector<std::string> WorkDay::saveLists(const std::string& dayText, bool dayChanged) {
    std::vector<std::string> kept;
    const auto save = [this, &kept](const LineList& list, std::string_view file,
                                    const std::string& text, bool changed) {
        if (!isKeptDataFile(list, file)) {
            platform::writeWholeFile(file, text);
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
             settings_.text() != settingsAtStartUp_);
    } catch (const std::exception& failure) {
        // A recovery file written before the failure is named with it.
        if (kept.empty())
            throw;
        throw FailureAfterNotes(failure, kept);
    }
    return kept;
}

void WorkDay::setTicking(bool on) {
    if (on == ticking_)
        return;
    ticking_ = on;
    emit tickingChanged(on);
}

} // namespace timer
