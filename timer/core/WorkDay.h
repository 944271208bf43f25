// SPDX-License-Identifier: GPL-3.0-or-later
// The work day: whether a session runs and since when, today's total, the texts of the last
// tick, and the day's records (DayRecords: the lists of the data files, which only they read and
// write). Its rules are Start, Stop, "C" of the day and of the all-time history, the settings
// typed behind the access password, the closing of the stored day at the first Start of a later
// day, the restore at start-up and the recording at close; at each tick it decides which
// sounds, reminders and the end of day are due and says so through its signals, in the order
// the steps happen. It needs no window: the windows forward clicks, show its lists read-only and
// what its signals say. Every value is kept as the text the window shows (Windows-1251 bytes),
// so that a conversion error names that very text. A failing step throws and ends the operation
// there; the steps before it keep their effect.
//
// Times of day (the start time, the clock) are local times of day. How long the running period
// (session or break) has lasted is measured on the clock since boot from where the start time's
// second began, so that neither a change to or from summer time nor setting the computer's
// clock adds or takes time, and time asleep counts until it is left out. Before the first Start
// the break counts from midnight by the time of day. The end of the day stops the count: the
// period counts no further than 23:59:59 of its day, also when no tick saw that second.
#pragma once

#include "common/SettingsLines.h"
#include "common/TimeText.h"
#include "platform/Clock.h"
#include "timer/core/DayRecords.h"
#include "timer/core/LineList.h"
#include "timer/core/SettingsEntry.h"
#include "timer/core/TimerSound.h"

#include <QObject>
#include <optional>
#include <string>
#include <vector>

namespace timer {

class WorkDay : public QObject {
    Q_OBJECT

public:
    // Why the window is to come to the front.
    enum class Attention {
        WorkEndsSoon,
        WorkEnds,
        WorkOverrun,
        BreakEndsSoon,
        BreakEnds,
        BreakOverrun,
        EndOfDay,
    };
    Q_ENUM(Attention)

    explicit WorkDay(QObject* parent = nullptr);

    // Start-up: today's date, the day history and its session count, the settings, today's
    // total when the stored date is today, then the greeting. The first step that fails ends it.
    void load();
    // Start-up, a step of its own after load(): the all-time history (DayRecords).
    void loadAllTimeHistory();
    // The clock display (elapsed text and clock text from one reading of the clocks), then the
    // fixed-time and meal sounds, the end of day and the reminders of the running period. The
    // first tick of a later day than the last one seen, when the end of the day came without a
    // tick (a tick late, the computer asleep, the timer held up), is that end of day: the
    // elapsed text shows the period up to 23:59:59 of its day, and the tick goes off.
    void tick();
    // Starts a session; the first Start of a later day than the stored one closes that day.
    void start();
    // Ends the running session: its length up to now, in whole seconds as the elapsed text
    // shows it (up to the end of its day once that has come), joins today's total, which is
    // recorded and saved.
    void stop();
    // "C": today's total and sessions start afresh from the clean template; a running session
    // goes on.
    void clearDay();
    // "C" of the all-time history (DayRecords).
    void clearAllTimeHistory();
    // "Сохранить" of the settings window: when typedPassword matches the installation's access
    // hash and neither the work period nor the break is empty, the five values replace their
    // settings lines (DayRecords::replaceSettings). True when they were written.
    bool applySettings(const QString& typedPassword, const SettingsEntry& entry);
    // At close and at the end of the user's session: records a running session, then saves the
    // day history and the settings, returning the notes on files kept for repair
    // (DayRecords::saveAll).
    std::vector<std::string> saveAll();
    // At the session manager's save request (a checkpoint, or a logout that may still be
    // cancelled): saves as saveAll does, with a running session counted up to now, but changes
    // nothing in memory, so the session goes on and its Stop records it in full in the same
    // line.
    std::vector<std::string> saveProgress();

    // Leaves time asleep out of the running session: the milliseconds given, asleep until the
    // clock since boot read asleepUntil (platform::bootMilliseconds), as far as the session
    // counts them (not before its start, nor after the end of its day). Its start time moves
    // forward by as much, and the elapsed text follows at once. Only while the session that
    // began at sessionStart still runs; false, with nothing changed, otherwise.
    bool leaveOut(const std::string& sessionStart, long long milliseconds, long long asleepUntil);

    bool running() const { return running_; }
    // Whether Stop is offered (instead of Start). Normally the same as running(); a Stop that
    // fails on an unreadable total leaves the session stopped and Stop still offered.
    bool stopOffered() const { return stopOffered_; }
    const std::string& startTime() const { return startTime_; }
    // The length of the running period as of the last tick; "t" before the first tick.
    const std::string& elapsedText() const { return elapsedText_; }
    // The time of day of the last tick.
    const std::string& clockText() const { return clockText_; }
    const std::string& todayTotal() const { return todayTotal_; }
    long long sessionCount() const { return records_.sessionCount(); }
    // The date taken at start-up, as shown in the status bar.
    const std::string& dateShown() const { return dateShown_; }
    std::string storedDate() const { return records_.storedDate(); }
    // Whether the second tick is to run; the end of day switches it off, Start and Stop on.
    bool ticking() const { return ticking_; }

    // The records and their lists, read-only: the windows show them and follow their changes.
    const DayRecords& records() const { return records_; }
    const LineList& dayHistory() const { return records_.dayHistory(); }
    const LineList& settings() const { return records_.settings(); }
    const LineList& allTimeHistory() const { return records_.allTimeHistory(); }

signals:
    // Any value shown may have changed (emitted once per operation, also when it failed
    // part-way).
    void changed();
    // A tick's clock display is done: the elapsed text and the clock text are new. Emitted
    // before the tick's checks, so also by a tick that fails in them.
    void clockTicked();
    void soundDue(TimerSound sound);
    void attentionDue(WorkDay::Attention reason);
    void tickingChanged(bool on);

private:
    class ChangeNotice;

    // One reading of the clocks.
    struct Moment {
        platform::LocalDateTime local;
        long long epoch; // milliseconds since 1 January 1970 UTC
        long long boot;  // the clock since boot
    };
    static Moment readClocks();

    void greet();
    void checkPeriod(common::SettingsLine line, TimerSound sound, Attention soon, Attention ends,
                     Attention overrun);
    void remind(Attention reason, TimerSound sound);
    void closeStoredDay();
    void recordSession();
    std::string totalWithRunningSession(const Moment& now) const;
    void beginPeriod(const Moment& now);
    long long periodMilliseconds(const Moment& now) const;
    std::optional<long long> lengthAtMissedEndOfDay(const Moment& now) const;
    void setTicking(bool on);

    bool running_ = false;
    bool stopOffered_ = false;
    bool ticking_ = true;
    std::string startTime_;
    std::string elapsedText_;
    std::string clockText_;
    std::string todayTotal_;
    std::string dateShown_;
    // The clock since boot where the running period's start time began; none before the first
    // Start, when the break counts from midnight.
    std::optional<long long> periodOrigin_;
    // The period's length at the end of its day, which stopped its count until Start or Stop.
    std::optional<long long> frozenLength_;
    // The last tick, Start or Stop: the day the running period belongs to.
    std::optional<Moment> lastSeen_;
    DayRecords records_;
};

} // namespace timer
