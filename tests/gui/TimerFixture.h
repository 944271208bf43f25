// SPDX-License-Identifier: GPL-3.0-or-later
// A timer started as the program starts it (TimerApp: the sounds, the main window, the work day,
// then what the settings, all-time history and information windows show; the windows themselves
// are built when first asked for), offscreen, on a temporary drive C: holding the real
// recordings, with a runtime folder of its own for the requests between the programs, the clock
// set by the test and the error box recorded. Ticks come from the test
// alone: the second timer is switched off, and tickAt() fires it by hand.
#pragma once

#include "platform/SecondTimer.h"
#include "platform/Sound.h"
#include "support/Controls.h"
#include "support/DayFiles.h"
#include "support/RecordingErrorBox.h"
#include "support/TestSupport.h"
#include "timer/app/TimerApp.h"
#include "timer/app/TimerSounds.h"
#include "timer/ui/HistoryWindow.h"
#include "timer/ui/InformationWindow.h"
#include "timer/ui/MainWindow.h"
#include "timer/ui/SettingsWindow.h"
#include "unit/PrivateRuntimeDir.h"

#include <QAbstractButton>
#include <QColor>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class TimerFixture : public testing::Test {
protected:
    static inline const QColor Red{255, 0, 0};
    static inline const QColor Lime{0, 255, 0};

    TimerFixture();
    ~TimerFixture() override;

    // Data files as a real installation has them; each test changes what it needs first.
    void installDataFiles(const std::string& storedDate = "15.12.2026") {
        testing_support::installDataFiles(drive, storedDate);
    }

    // Runs the start-up sequence, which is to come to a running timer; the windows live until
    // the test ends.
    timer::MainWindow& start();
    // Runs the start-up sequence and says what it came to.
    timer::TimerApp::Startup startUp();
    timer::MainWindow& mainWindow() { return app->mainWindow(); }
    timer::WorkDay& day() { return app->workDay(); }

    // A control of the main window by its object name.
    template <typename Control = QWidget> Control* control(const char* name) {
        return controlOf<Control>(mainWindow(), name);
    }
    QAbstractButton* button(const char* name) { return control<QAbstractButton>(name); }
    platform::SecondTimer* secondTimer() { return &app->secondTimer(); }
    const platform::SoundPlayer& player(timer::TimerSound sound) {
        return app->sounds().player(sound);
    }
    QColor lampColour();
    std::string elapsedText();
    QString datePanel();

    // Sets the clock and runs one tick of the second timer.
    void tickAt(int h, int m, int s, int ms = 0);
    void setTime(int h, int m, int s, int ms = 0) { clock.setTime(h, m, s, ms); }
    // Clicks a control at the time given; the ticks stay the test's own.
    void clickAt(const char* name, int h, int m, int s, int ms = 0);
    std::string text(const QAbstractButton* button) const;

    endpoint_testing::PrivateRuntimeDir runtime;
    testing_support::TempDriveC drive;
    testing_support::FixedClock clock{{2026, 12, 15, 9, 15, 0, 0}};
    testing_support::RecordingErrorBox errors;
    std::unique_ptr<timer::TimerApp> app = std::make_unique<timer::TimerApp>();
};
