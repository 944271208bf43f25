// SPDX-License-Identifier: GPL-3.0-or-later
// Notices the computer sleeping while a session runs, so that the time asleep can be left out of
// it. Two ways: the login manager says when the computer goes to sleep and when it wakes
// (goingToSleep, wokeUp), and the clock since boot (platform::bootMilliseconds) tells how long
// that was; or, where there is none, the clock since boot, which counts time asleep, has moved
// more than a minute further than the monotonic clock (platform::monotonicMilliseconds), which
// does not, between two ticks of the work day. Neither clock moves when the wall clock is set or
// summer time begins or ends: a jump of the wall clock is no sleep, and is never offered. A sleep
// counts when the same session ran before and after it; the watch then keeps it, in whole
// seconds, as the offer to leave it out until the offer is taken, or the session it is about
// ends. Pure logic, fed by TimerApp.
#pragma once

#include "timer/core/WorkDay.h"

#include <QObject>
#include <optional>
#include <string>

namespace timer {

class SleepWatch : public QObject {
    Q_OBJECT

public:
    // A lead of the clock since boot over the monotonic clock smaller than this is no sleep.
    static constexpr long long SmallestJumpMilliseconds = 60'000;

    explicit SleepWatch(WorkDay& workDay, QObject* parent = nullptr);

    // The login manager is there: its signals are the only source, and the clock is not
    // compared any more.
    void setLoginManagerPresent(bool present);
    void goingToSleep();
    void wokeUp();

    // Milliseconds asleep in the running session that may still be left out.
    std::optional<long long> offer() const;
    // Leaves the offered time out of the session; the offer is gone either way.
    void leaveOut();

signals:
    // The offer changed: a new sleep, taken, or its session ended.
    void offerChanged();

private:
    struct Reading {
        long long boot;
        long long monotonic;
        bool running;
        std::string sessionStart;
    };

    Reading read() const;
    void compareClocks();
    void dropStaleOffer();
    void sleptFor(const Reading& before, const Reading& after, long long milliseconds);

    WorkDay& workDay_;
    bool loginManager_ = false;
    std::optional<Reading> lastTick_;
    std::optional<Reading> asleepSince_;
    std::optional<long long> offer_;
    // The clock since boot when the latest sleep of the offer ended.
    long long offerUntil_ = 0;
    std::string offerSession_;
};

} // namespace timer
