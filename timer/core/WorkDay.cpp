// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/WorkDay.h"

#include "installation/AccessHash.h"
#include "platform/Errors.h"
#include "timer/core/Reminders.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace timer {

using common::currentTime;
using common::formatTime;
using common::parseTime;
using common::todayText;

namespace {

const std::string Zero = "0:00:00";

long long timeOfDayMilliseconds(const platform::LocalDateTime& local) {
    return local.hour * 3'600'000LL + local.minute * 60'000LL + local.second * 1000LL +
           local.millisecond;
}

long long millisecondsOf(common::DayFraction value) {
    return std::llround(value * common::MillisecondsPerDay);
}

common::DayFraction dayFractionOf(long long milliseconds) {
    return static_cast<double>(milliseconds) / common::MillisecondsPerDay;
}

bool laterDay(const platform::LocalDateTime& day, const platform::LocalDateTime& than) {
    return std::tie(day.year, day.month, day.day) > std::tie(than.year, than.month, than.day);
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

WorkDay::Moment WorkDay::readClocks() {
    return {platform::localNow(), platform::epochMilliseconds(), platform::bootMilliseconds()};
}

// How long the running period has lasted at the moment: on the clock since boot from its origin,
// or before the first Start by the time of day; up to the end of its day once that has come.
long long WorkDay::periodMilliseconds(const Moment& now) const {
    if (frozenLength_)
        return *frozenLength_;
    if (const auto atEndOfDay = lengthAtMissedEndOfDay(now))
        return *atEndOfDay;
    if (periodOrigin_)
        return now.boot - *periodOrigin_;
    return timeOfDayMilliseconds(now.local) - millisecondsOf(parseTime(startTime_));
}

// When the moment is on a later day than the last tick, Start or Stop, and no tick has ended
// that day: the period's length at 23:59:59 of it. The clock since boot stood then as far
// before now as the wall clock says, but not before the last reading (a wall clock set forward
// past midnight is no time passing) and not after now.
std::optional<long long> WorkDay::lengthAtMissedEndOfDay(const Moment& now) const {
    if (frozenLength_ || !lastSeen_ || !laterDay(now.local, lastSeen_->local))
        return std::nullopt;
    platform::LocalDateTime endOfDay = lastSeen_->local;
    endOfDay.hour = 23;
    endOfDay.minute = 59;
    endOfDay.second = 59;
    endOfDay.millisecond = 0;
    if (!periodOrigin_)
        return timeOfDayMilliseconds(endOfDay) - millisecondsOf(parseTime(startTime_));
    const long long wallSinceEnd = now.epoch - platform::epochMillisecondsOf(endOfDay);
    const long long endBoot =
        std::max(std::min(now.boot - wallSinceEnd, now.boot), lastSeen_->boot);
    return std::max(endBoot - *periodOrigin_, 0LL);
}

void WorkDay::tick() {
    // One reading of the clocks, so that the elapsed text and the clock text always agree.
    const Moment now = readClocks();
    const bool endOfDayMissed = lengthAtMissedEndOfDay(now).has_value();
    const long long length = periodMilliseconds(now);
    elapsedText_ = formatTime(dayFractionOf(length));
    clockText_ = formatTime(dayFractionOf(timeOfDayMilliseconds(now.local)));
    lastSeen_ = now;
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
    if (clockText_ == "23:59:59" || endOfDayMissed) {
        // The period's count stands still at this tick's length until Start or Stop.
        frozenLength_ = length;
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
    beginPeriod(readClocks());
    stopOffered_ = true;
    // Today's total starts afresh as the stored day closes, also when the new day's history
    // then cannot be saved.
    if (storedDate() != todayText())
        records_.closeStoredDay([this] { todayTotal_ = Zero; });
    setTicking(true);
}

// A period (session or break) begins now: the start time is the time of day without its
// fraction of a second, and the period is measured from where that second began, so that its
// elapsed text turns at the same ticks as the clock's.
void WorkDay::beginPeriod(const Moment& now) {
    startTime_ = formatTime(dayFractionOf(timeOfDayMilliseconds(now.local)));
    periodOrigin_ = now.boot - now.local.millisecond;
    frozenLength_.reset();
    lastSeen_ = now;
}

// The session's length is read from the clocks now, not from the last tick's elapsed text, so
// that a Stop right after Start records no break; the break counts from now.
void WorkDay::recordSession() {
    records_.makeRoomForSession();
    running_ = false;
    const Moment now = readClocks();
    todayTotal_ = totalWithRunningSession(now);
    beginPeriod(now);
    stopOffered_ = false;
    records_.recordSession(todayTotal_);
}

// Today's total with the running session added as the elapsed text would show it now: in whole
// seconds.
std::string WorkDay::totalWithRunningSession(const Moment& now) const {
    const common::TimeText session = formatTime(dayFractionOf(periodMilliseconds(now)));
    return formatTime(parseTime(todayTotal_) + parseTime(session));
}

void WorkDay::stop() {
    const ChangeNotice notice(this);
    recordSession();
    records_.saveDayHistory();
    setTicking(true);
}

bool WorkDay::leaveOut(const std::string& sessionStart, long long milliseconds,
                       long long asleepUntil) {
    if (!running_ || startTime_ != sessionStart || milliseconds <= 0 || !periodOrigin_)
        return false;
    const Moment now = readClocks();
    // The part of the sleep that the session counts: after its origin, and before the end of
    // its day when that has stopped the count.
    const long long countedUntil = frozenLength_ ? *periodOrigin_ + *frozenLength_ : now.boot;
    const long long counted =
        std::min(asleepUntil, countedUntil) - std::max(asleepUntil - milliseconds, *periodOrigin_);
    if (counted <= 0)
        return false;
    const ChangeNotice notice(this);
    *periodOrigin_ += counted;
    if (frozenLength_)
        *frozenLength_ -= counted;
    startTime_ = formatTime(parseTime(startTime_) + dayFractionOf(counted));
    elapsedText_ = formatTime(dayFractionOf(periodMilliseconds(now)));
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
            totalSoFar = totalWithRunningSession(readClocks());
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
