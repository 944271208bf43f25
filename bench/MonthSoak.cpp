// SPDX-License-Identifier: GPL-3.0-or-later
// A month in minutes: the real timer (TimerApp, its work day, windows on the offscreen platform,
// sounds on ALSA's default device made a null output, real data files on a temporary drive C:)
// driven through 30 work days by a settable clock, one tick per second of each day's waking
// hours. Each day the timer starts in the morning, works a morning session, is closed at lunch,
// starts again and works an afternoon session, then is closed for the night: the meals' sounds,
// the work and break reminders and the first Start of each day, which closes the day before, all
// come as they would. A last start on day 31 closes day 30.
//
// At the end the all-time history must hold exactly the 30 days with their totals, in memory and
// in its file; the resident memory after day 30 must be within 1 MiB of day 2's, and the open
// file descriptors the same. Prints one line of figures per day, then the verdict; exit code 0
// when all holds. Then one start is kept running through ten days of January, as the installed
// timer lives when it is never closed, and its memory after day 2 and day 10 is printed.
#include "bench/BenchFixture.h"
#include "common/TimeText.h"
#include "platform/SecondTimer.h"
#include "support/RecordingErrorBox.h"
#include "support/TestSupport.h"
#include "timer/app/TimerApp.h"
#include "timer/core/LineList.h"
#include "timer/ui/MainWindow.h"
#include "unit/PrivateRuntimeDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPixmapCache>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace timer;

namespace {

// The days of the month; a shorter run for a quick look takes the number as its argument.
int monthDays = 30;

// A field of /proc/self/status in KiB: VmRSS, RssAnon, RssFile...
long statusKib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string dateText(int day) {
    return twoDigits(day) + ".12.2026";
}

// The morning session ends day minutes after noon, so that every day's total differs.
std::string expectedEntry(int day) {
    const int minutes = 6 * 60 + 30 + day;
    return dateText(day) + "  -  " + std::to_string(minutes / 60) + ":" + twoDigits(minutes % 60) +
           ":00";
}

struct Counts {
    int ticks = 0;
    int sounds = 0;
    int reminders = 0;
};

class Soak {
public:
    Soak() {
        drive_.installRecordings(std::filesystem::path(VAROZ_SOURCE_DIR) / "data" / "sounds");
        drive_.write("mcfft.his", dayHistory(0));
        drive_.write("mhf.his", dayHistory(0));
        drive_.write("mhfai.his", "0" + LineList::emptyLines(66));
        drive_.write("mofft.opt", "opt\r\n1:00:00\r\n0:15:00\r\n" + dateText(1) +
                                      "\r\n8:00:00\r\n13:00:00\r\n19:00:00\r\n" +
                                      LineList::emptyLines(17));
        drive_.write("ReadMe.txt", "VAROZ\r\n");
    }

    // One run of the program from its start to its close: ticks from `from` to `to` (seconds of
    // the day), Start and Stop at the seconds given (0: none).
    void run(int day, int from, int to, int startAt, int stopAt) {
        clock_.setDate(2026, 12, day);
        setTime(from);
        TimerApp app;
        start(app, day);
        tickThrough(app, from, to, startAt, stopAt);
        if (!app.mainWindow().close())
            fail("day " + std::to_string(day) + ": the window did not close");
        QCoreApplication::processEvents();
        if (!errors_.messages().empty())
            fail("day " + std::to_string(day) + ": " + errors_.messages().front().toStdString());
        lastAllTime_ = app.workDay().allTimeHistory().text();
        // The installed timer starts again as a new process, with Qt's pixmap cache empty. Kept
        // across these restarts in one process, the cache would hold the style's button pictures
        // of every run's windows, some 120 KiB a run, up to its limit of 10 MiB.
        QPixmapCache::clear();
    }

    void workDay(int day) {
        run(day, at(7, 55), at(12, 30), at(9, 0), at(12, day));
        run(day, at(12, 30), at(19, 5), at(13, 30), at(17, 0));
    }

    // Day 31: the first Start closes day 30; the all-time history then holds the month.
    void closeTheMonth() { run(monthDays + 1, at(8, 55), at(9, 1), at(9, 0), 0); }

    // One start kept running through the first days of January, two sessions a day: the resident
    // memory in KiB after each day.
    std::vector<long> keepRunning(int days) {
        clock_.setDate(2027, 1, 1);
        setTime(at(7, 55));
        TimerApp app;
        start(app, 1);
        std::vector<long> residentKib;
        for (int day = 1; day <= days; ++day) {
            clock_.setDate(2027, 1, day);
            tickThrough(app, at(7, 55), at(13, 29), at(9, 0), at(12, day));
            tickThrough(app, at(13, 30), at(19, 5), at(13, 30), at(17, 0));
            if (!errors_.messages().empty())
                fail("January " + std::to_string(day) + ": " +
                     errors_.messages().front().toStdString());
            residentKib.push_back(statusKib("VmRSS"));
        }
        app.mainWindow().close();
        QCoreApplication::processEvents();
        return residentKib;
    }

private:
    void start(TimerApp& app, int day) {
        if (app.start() != TimerApp::Startup::Running)
            fail("day " + std::to_string(day) + ": the timer did not come to run");
        app.secondTimer().setEnabled(false);
        QObject::connect(&app.workDay(), &WorkDay::soundDue, [this] { ++counts_.sounds; });
        QObject::connect(&app.workDay(), &WorkDay::attentionDue, [this] { ++counts_.reminders; });
    }

    // Ticks from `from` to `to` (seconds of the day), Start and Stop at the seconds given (0:
    // none).
    void tickThrough(TimerApp& app, int from, int to, int startAt, int stopAt) {
        for (int second = from; second <= to; ++second) {
            setTime(second);
            emit app.secondTimer().timeout();
            ++counts_.ticks;
            if (second == startAt)
                click(app, "startButton");
            if (second == stopAt)
                click(app, "stopButton");
            // Ticks come from the soak alone, also after a click switched the timer on.
            app.secondTimer().setEnabled(false);
            QCoreApplication::processEvents();
        }
    }

public:
    const Counts& counts() const { return counts_; }
    std::string allTimeInMemory() const { return lastAllTime_; }
    std::string allTimeFile() const { return drive_.read("mhfai.his"); }

    [[noreturn]] static void fail(const std::string& why) {
        std::fprintf(stderr, "soak: %s\n", why.c_str());
        std::exit(1);
    }

private:
    static int at(int hour, int minute) { return hour * 3600 + minute * 60; }
    void setTime(int secondOfDay) {
        clock_.setTime(secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    }
    static void click(TimerApp& app, const char* name) {
        auto* button = app.mainWindow().findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (!button || !button->isVisible())
            fail(std::string("no ") + name + " to click");
        button->click();
    }

    endpoint_testing::PrivateRuntimeDir runtime_;
    testing_support::TempDriveC drive_;
    testing_support::FixedClock clock_{{2026, 12, 1, 7, 55, 0, 0}};
    testing_support::RecordingErrorBox errors_;
    Counts counts_;
    std::string lastAllTime_;
};

// The lines of a list's text, as the data files split them.
std::vector<std::string> linesOf(const std::string& text) {
    LineList list(text);
    std::vector<std::string> lines;
    for (int i = 0; i < list.lineCount(); ++i)
        lines.push_back(list.lineAt(i));
    return lines;
}

// What is wrong with an all-time history text, or nothing.
std::string checkAllTime(const std::string& text) {
    const auto lines = linesOf(text);
    if (lines.empty() || lines[0] != std::to_string(monthDays))
        return "the count is \"" + (lines.empty() ? std::string() : lines[0]) + "\"";
    for (int day = 1; day <= monthDays; ++day)
        if (lines[static_cast<std::size_t>(day)] != expectedEntry(day))
            return "entry " + std::to_string(day) + " is \"" +
                   lines[static_cast<std::size_t>(day)] + "\", not \"" + expectedEntry(day) + "\"";
    for (std::size_t i = monthDays + 1; i < lines.size(); ++i)
        if (!lines[i].empty())
            return "line " + std::to_string(i) + " after the entries is \"" + lines[i] + "\"";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    setenv("ALSA_CONFIG_PATH", VAROZ_SOURCE_DIR "/scripts/sound-output.conf", 0);
    QApplication application(argc, argv);
    if (argc > 1)
        monthDays = std::clamp(std::atoi(argv[1]), 3, 30);
    const auto began = std::chrono::steady_clock::now();
    Soak soak;
    long day2Kib = 0;
    int day2Descriptors = 0;
    long lastKib = 0;
    int lastDescriptors = 0;
    std::printf("day  resident KiB  anonymous  files  open fds  ticks so far  sounds  reminders"
                "  seconds\n");
    for (int day = 1; day <= monthDays; ++day) {
        soak.workDay(day);
        lastKib = statusKib("VmRSS");
        lastDescriptors = openDescriptors();
        if (day == 2) {
            day2Kib = lastKib;
            day2Descriptors = lastDescriptors;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("%3d  %12ld  %9ld  %5ld  %8d  %12d  %6d  %9d  %7.1f\n", day, lastKib,
                    statusKib("RssAnon"), statusKib("RssFile"), lastDescriptors,
                    soak.counts().ticks, soak.counts().sounds, soak.counts().reminders, seconds);
        std::fflush(stdout);
    }
    soak.closeTheMonth();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    const std::string inMemory = checkAllTime(soak.allTimeInMemory());
    const std::string inFile = checkAllTime(soak.allTimeFile());
    const long growthKib = lastKib - day2Kib;
    const bool memoryHeld = growthKib <= 1024;
    const bool descriptorsHeld = lastDescriptors == day2Descriptors;
    std::printf("month: %d days, %d restarts, %d ticks, %d sounds, %d reminders, %.1f s\n",
                monthDays, 2 * monthDays + 1, soak.counts().ticks, soak.counts().sounds,
                soak.counts().reminders, seconds);
    const std::string asExpected = std::to_string(monthDays) + " entries, as expected";
    std::printf("all-time history in memory: %s\n",
                inMemory.empty() ? asExpected.c_str() : inMemory.c_str());
    std::printf("all-time history file: %s\n",
                inFile.empty() ? asExpected.c_str() : inFile.c_str());
    std::printf("resident memory: day 2 %ld KiB, day %d %ld KiB, growth %ld KiB (%s)\n", day2Kib,
                monthDays, lastKib, growthKib, memoryHeld ? "within 1 MiB" : "MORE than 1 MiB");
    std::printf("open file descriptors: day 2 %d, day %d %d (%s)\n", day2Descriptors, monthDays,
                lastDescriptors, descriptorsHeld ? "the same" : "DIFFERENT");
    // Beside the month's 61 starts in this one process, one start kept through ten days, as the
    // installed timer lives when it is never closed.
    const std::vector<long> keptKib = soak.keepRunning(10);
    std::printf("one start kept through %zu days: resident memory day 2 %ld KiB, day %zu %ld KiB, "
                "growth %ld KiB\n",
                keptKib.size(), keptKib[1], keptKib.size(), keptKib.back(),
                keptKib.back() - keptKib[1]);
    return inMemory.empty() && inFile.empty() && memoryHeld && descriptorsHeld ? 0 : 1;
}
