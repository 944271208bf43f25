// SPDX-License-Identifier: GPL-3.0-or-later
// A timer for the benchmarks, started as the program starts it (TimerApp): a temporary drive C:
// holding the ten recordings and fresh data files, a runtime folder of its own, the sound output,
// and the main and secondary windows on the offscreen platform, with the clock set by the
// benchmark and error boxes recorded.
#pragma once

#include "support/RecordingErrorBox.h"
#include "support/TestSupport.h"
#include "timer/app/TimerApp.h"
#include "timer/ui/MainWindow.h"
#include "unit/PrivateRuntimeDir.h"

#include <memory>
#include <string>

class BenchTimer {
public:
    // The clock starts at 2026-12-15 10:00:00, the stored date of the settings.
    BenchTimer();
    ~BenchTimer();

    timer::MainWindow& mainWindow() { return app_->mainWindow(); }
    timer::WorkDay& day() { return app_->workDay(); }
    // One tick as the second timer gives it.
    void tick();
    void setTime(int secondOfDay);
    // The messages that error boxes would have shown.
    const testing_support::RecordingErrorBox& errors() const { return errors_; }

private:
    endpoint_testing::PrivateRuntimeDir runtime_;
    testing_support::TempDriveC drive_;
    testing_support::FixedClock clock_{{2026, 12, 15, 10, 0, 0, 0}};
    testing_support::RecordingErrorBox errors_;
    std::unique_ptr<timer::TimerApp> app_ = std::make_unique<timer::TimerApp>();
};

// A day history: the count, then room for a day of sessions; the first count lines hold totals.
std::string dayHistory(int count);
