#include "WorkDay.h"

#include "Reminders.h"
#include "installation/AccessHash.h"
#include "platform/Errors.h"

namespace timer {

using common::currentTime;
using common::formatTime;
using common::parseTime;
using common::todayText;

namespace {

const std::string Zero = "0:00:00";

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
    : QObject(parent), startTime_(Zero), elapsedText_("t"), clockText_(Zero), todayTotal_(Zero) {}

void WorkDay::load() {
    const ChangeNotice notice(this);
    dateShown_ = todayText();
    // A file that cannot be saved in place does not end the load: the day it holds is shown
    // and counted on, and its box comes once the load is done.
    const auto unsavable = records_.load();
    if (storedDate() == todayText())
        todayTotal_ = records_.lastTotal();
    if (unsavable)
        throw *unsavable;
    greet();
}

void WorkDay::loadAllTimeHistory() {
    records_.loadAllTimeHistory();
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
    if (clockText_ == records_.settings().lineAt(common::BreakfastLine))
        emit soundDue(TimerSound::Breakfast);
    if (clockText_ == records_.settings().lineAt(common::LunchLine))
        emit soundDue(TimerSound::Lunch);
    if (clockText_ == records_.settings().lineAt(common::DinnerLine))
        emit soundDue(TimerSound::Dinner);
    if (clockText_ == "23:59:59") {
        setTicking(false);
        remind(Attention::EndOfDay, TimerSound::EndOfDay);
    }
    if (running_)
        checkPeriod(common::WorkPeriodLine, TimerSound::WorkReminder, Attention::WorkEndsSoon,
                    Attention::WorkEnds, Attention::WorkOverrun);
    else
        checkPeriod(common::BreakLine, TimerSound::BreakReminder, Attention::BreakEndsSoon,
                    Attention::BreakEnds, Attention::BreakOverrun);
}

// Five minutes before, at and five minutes after the end of the period in a settings line. The
// line is compared as written for the reminder at the end, and read as a time for the others.
void WorkDay::checkPeriod(common::SettingsLine line, TimerSound sound, Attention soon,
                          Attention ends, Attention overrun) {
    const std::string period = records_.settings().lineAt(line);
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
    // Today's total starts afresh as the stored day closes, also when the new day's history
    // then cannot be saved.
    if (storedDate() != todayText())
        records_.closeStoredDay([this] { todayTotal_ = Zero; });
    setTicking(true);
}

// The total is added up from the elapsed text of the last tick, not from a fresh reading of the
// clock; the break counts from now.
void WorkDay::recordSession() {
    records_.makeRoomForSession();
    running_ = false;
    todayTotal_ = totalWithRunningSession();
    startTime_ = formatTime(currentTime());
    stopOffered_ = false;
    records_.recordSession(todayTotal_);
}

std::string WorkDay::totalWithRunningSession() const {
    return formatTime(parseTime(todayTotal_) + parseTime(elapsedText_));
}

void WorkDay::stop() {
    const ChangeNotice notice(this);
    recordSession();
    records_.saveDayHistory();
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
    records_.clearDay();
}

void WorkDay::clearAllTimeHistory() {
    records_.clearAllTimeHistory();
}

bool WorkDay::applySettings(const QString& typedPassword, const SettingsEntry& entry) {
    if (!installation::AccessHash().matches(typedPassword))
        return false;
    if (entry.workPeriod.empty())
        return false;
    if (entry.breakPeriod.empty())
        return false;
    records_.replaceSettings(entry);
    return true;
}

std::vector<std::string> WorkDay::saveAll() {
    const ChangeNotice notice(this);
    if (running_)
        recordSession();
    return records_.saveAll();
}

std::vector<std::string> WorkDay::saveProgress() {
    std::optional<std::string> totalSoFar;
    if (running_) {
        try {
            totalSoFar = totalWithRunningSession();
        } catch (const platform::Error&) {
            // A total that cannot be added up is Stop's to report; the rest is saved.
        }
    }
    return records_.saveProgress(running_, totalSoFar);
}

void WorkDay::setTicking(bool on) {
    if (on == ticking_)
        return;
    ticking_ = on;
    emit tickingChanged(on);
}

} // namespace timer
