// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/core/SleepWatch.h"

#include "platform/Clock.h"

namespace timer {

namespace {

// The time asleep in whole seconds, as the elapsed time counts them: a sleep of two hours
// measured between ticks a few milliseconds apart is two hours, not 1:59:59.
long long wholeSeconds(long long milliseconds) {
    return (milliseconds + 500) / 1000 * 1000;
}

} // namespace

SleepWatch::SleepWatch(WorkDay& workDay, QObject* parent) : QObject(parent), workDay_(workDay) {
    connect(&workDay_, &WorkDay::clockTicked, this, &SleepWatch::compareClocks);
    connect(&workDay_, &WorkDay::changed, this, &SleepWatch::dropStaleOffer);
}

SleepWatch::Reading SleepWatch::read() const {
    return {platform::bootMilliseconds(), platform::monotonicMilliseconds(), workDay_.running(),
            workDay_.startTime()};
}

void SleepWatch::setLoginManagerPresent(bool present) {
    loginManager_ = present;
    lastTick_.reset();
}

void SleepWatch::goingToSleep() {
    asleepSince_ = read();
}

void SleepWatch::wokeUp() {
    if (!asleepSince_)
        return;
    const Reading before = *asleepSince_;
    asleepSince_.reset();
    const Reading after = read();
    sleptFor(before, after, after.boot - before.boot);
    // The tick after the wake-up is not to count the same sleep again.
    lastTick_ = read();
}

// The two clocks drift apart by a little while awake; a minute is far more than that, and the
// offer is only an offer.
void SleepWatch::compareClocks() {
    const Reading now = read();
    if (!loginManager_ && lastTick_) {
        const long long asleep =
            (now.boot - lastTick_->boot) - (now.monotonic - lastTick_->monotonic);
        if (asleep > SmallestJumpMilliseconds)
            sleptFor(*lastTick_, now, asleep);
    }
    lastTick_ = now;
}

void SleepWatch::sleptFor(const Reading& before, const Reading& after, long long milliseconds) {
    if (!before.running || !workDay_.running() || workDay_.startTime() != before.sessionStart ||
        milliseconds <= 0)
        return;
    // Two sleeps in one session add up.
    offer_ =
        (offer_ && offerSession_ == before.sessionStart ? *offer_ : 0) + wholeSeconds(milliseconds);
    offerUntil_ = after.boot;
    offerSession_ = before.sessionStart;
    emit offerChanged();
}

std::optional<long long> SleepWatch::offer() const {
    return offer_;
}

void SleepWatch::leaveOut() {
    if (!offer_)
        return;
    const long long milliseconds = *offer_;
    const std::string session = offerSession_;
    offer_.reset();
    workDay_.leaveOut(session, milliseconds, offerUntil_);
    emit offerChanged();
}

// Stop, a new Start or leaving the time out ends the session the offer was about.
void SleepWatch::dropStaleOffer() {
    if (offer_ && (!workDay_.running() || workDay_.startTime() != offerSession_)) {
        offer_.reset();
        emit offerChanged();
    }
}

} // namespace timer
