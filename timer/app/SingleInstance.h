// SPDX-License-Identifier: GPL-3.0-or-later
// One timer per user: the one-copy lock, and what a start does that finds the title held. The
// running timer is asked to come to the front, and this start ends before it opens a sound or a
// file. A timer that is closing is not asked (its close box would come forward and the timer
// end): this start waits up to ten seconds for it to end and then runs in its place, or, should
// its close fail meanwhile and the timer run on, brings it forward after all. One that holds the
// title but does not listen yet has just started, and is asked again. When the closing timer
// neither ends nor runs on in time (its close box waits for the user), this start says so in the
// standard error box instead of leaving the user with no timer and no word.
#pragma once

#include "platform/Errors.h"
#include "platform/SingleInstanceLock.h"

#include <QString>
#include <optional>

namespace timer {

class SingleInstance {
public:
    explicit SingleInstance(const QString& title);

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the title, or asks the timer that holds it to come forward, as above. True when this
    // start is to run: it holds the title, or could not make sure of it (failure()).
    bool take();
    // Why the title could not be made sure of; the timer cannot then keep a second copy out.
    const std::optional<platform::Error>& failure() const { return lock_.failure(); }
    // Whether this timer says it is closing (TimerEndings::close).
    void setClosing(bool closing) { lock_.setClosing(closing); }

private:
    QString title_;
    platform::SingleInstanceLock lock_;
};

} // namespace timer
