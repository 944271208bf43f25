// A timer started as the program starts it (main window, then the settings, all-time history
// and information windows), offscreen, on a temporary drive C: holding the real recordings,
// with the clock set by the test and the error box recorded.
#pragma once

#include "TestSupport.h"
#include "TimerWindows.h"
#include "platform/Sound.h"

#include <QAbstractButton>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class TimerFixture : public testing::Test {
protected:
    TimerFixture();
    ~TimerFixture() override;

    // Data files as a real installation has them; each test changes what it needs first.
    void installDataFiles(const std::string& storedDate = "15.12.2026");
    std::string settings(const std::string& storedDate, const std::string& workPeriod = "1:00:00",
                         const std::string& breakPeriod = "0:15:00",
                         const std::string& breakfast = "8:00:00",
                         const std::string& lunch = "13:00:00",
                         const std::string& dinner = "19:00:00") const;

    // Runs the start-up sequence; the windows live until the test ends.
    MainWindow& start();
    MainWindow& form() { return *windows->mainWindow; }

    // Sets the clock and runs one tick.
    void tickAt(int h, int m, int s, int ms = 0);
    void setTime(int h, int m, int s, int ms = 0) { clock.setTime(h, m, s, ms); }
    std::string elapsedText();
    std::string text(const QAbstractButton* button) const;

    testing_support::TempDriveC drive;
    testing_support::FixedClock clock{{2026, 12, 15, 9, 15, 0, 0}};
    testing_support::RecordingErrorBox errors;
    std::unique_ptr<platform::SoundOutput> sound;
    std::unique_ptr<TimerWindows> windows;
};

// The template and a fresh history: "0" and room for a day of sessions.
std::string emptyHistory(int room = 216);
