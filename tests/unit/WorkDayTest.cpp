// SPDX-License-Identifier: GPL-3.0-or-later
// The work day's rules without a window: start-up, Start, Stop, "C" of the day and of the
// all-time history, the settings typed behind the password, the closing of the stored day, the
// recording at close, and what each tick decides, on a temporary drive C: with the clock set by
// the test. What the day asks for is recorded from its signals in order.
#include "timer/core/WorkDay.h"
#include "common/InstallPaths.h"
#include "platform/AccessPassword.h"
#include "platform/Errors.h"
#include "support/DayFiles.h"
#include "support/TestSupport.h"

#include <QObject>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace timer;

namespace {

using testing_support::crlf;
using testing_support::emptyHistory;
using testing_support::settingsFile;
using Events = std::vector<std::string>;
namespace install = common::install;

// There is no default label, so a compiler can warn when an enumerator is added without a name
// here. The question mark is reached just by a value outside the list, and would show up in the
// recorded events.
std::string nameOf(TimerSound sound) {
    switch (sound) {
    case TimerSound::WorkReminder:
        return "work reminder";
    case TimerSound::BreakReminder:
        return "break reminder";
    case TimerSound::EndOfDay:
        return "end of day";
    case TimerSound::Morning:
        return "morning";
    case TimerSound::Day:
        return "day";
    case TimerSound::Evening:
        return "evening";
    case TimerSound::Night:
        return "night";
    case TimerSound::Breakfast:
        return "breakfast";
    case TimerSound::Lunch:
        return "lunch";
    case TimerSound::Dinner:
        return "dinner";
    }
    return "?";
}

// These texts follow "front: " in the recorded events, and the reminder tables compare them word
// for word.
std::string nameOf(WorkDay::Attention reason) {
    switch (reason) {
    case WorkDay::Attention::WorkEndsSoon:
        return "work ends soon";
    case WorkDay::Attention::WorkEnds:
        return "work ends";
    case WorkDay::Attention::WorkOverrun:
        return "work overrun";
    case WorkDay::Attention::BreakEndsSoon:
        return "break ends soon";
    case WorkDay::Attention::BreakEnds:
        return "break ends";
    case WorkDay::Attention::BreakOverrun:
        return "break overrun";
    case WorkDay::Attention::EndOfDay:
        return "end of day";
    }
    return "?";
}

// The message of the error an operation throws; empty when it throws none.
template <typename Operation> std::string failureOf(Operation operation) {
    // The operation's return value is dropped. saveAll and saveProgress report kept files through
    // what they return, so tests that need those notes call them directly. An empty result here
    // means no more than that nothing was thrown.
    try {
        operation();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

// The common ground of the tests: a temporary drive, a clock that moves when told to, one WorkDay
// and the list of what it signalled. A test installs files, loads, sets the time and calls start,
// tick or stop, then compares state, files and events. Classes that take table cases derive from
// this one and from WithParamInterface, because TestWithParam would bring in testing::Test a
// second time.
class WorkDayTest : public testing::Test {
protected:
    // The slots are lambdas without a receiver object, so they run directly inside the emitting
    // call. The events are therefore in the order of the signals and complete as soon as start,
    // stop, tick or load returns.
    WorkDayTest() {
        QObject::connect(&day, &WorkDay::soundDue,
                         [this](TimerSound sound) { events.push_back("play " + nameOf(sound)); });
        QObject::connect(&day, &WorkDay::attentionDue, [this](WorkDay::Attention reason) {
            events.push_back("front: " + nameOf(reason));
        });
        QObject::connect(&day, &WorkDay::tickingChanged,
                         [this](bool on) { events.push_back(on ? "ticking on" : "ticking off"); });
    }

    // Installs the data files and starts the day as the program does: the day, then the
    // all-time history, each a step of its own.
    std::string load(const std::string& storedDate = "15.12.2026") {
        testing_support::installDataFiles(drive, storedDate);
        return reload();
    }
    // Runs start-up again on the same WorkDay, which lets a test change files after load() and
    // read them afresh. The result is the failure of the day's own loading; that of the all-time
    // history is dropped, so a test that needs it must call loadAllTimeHistory itself.
    std::string reload() {
        const std::string failure = failureOf([this] { day.load(); });
        // Its failure has a box of its own; the day goes on without it.
        failureOf([this] { day.loadAllTimeHistory(); });
        return failure;
    }
    // Moves the clock and nothing else: the day notices the new time at its next call.
    void at(int h, int m, int s, int ms = 0) { clock.setTime(h, m, s, ms); }
    // The elapsed text is renewed by a tick, so a test must tick at the time it wants recorded
    // before it stops.
    void tickAt(int h, int m, int s, int ms = 0) {
        at(h, m, s, ms);
        day.tick();
    }
    void startAt(int h, int m, int s, int ms = 0) {
        at(h, m, s, ms);
        day.start();
    }
    void stopAt(int h, int m, int s, int ms = 0) {
        at(h, m, s, ms);
        day.stop();
    }
    // Types the work period into the settings, as the settings window hands it over with the
    // right password; the other four values stay as they are.
    void typeWorkPeriod(const std::string& workPeriod) {
        drive.write("access.hash", platform::hashAccessPassword("246810"));
        SettingsEntry entry{workPeriod, day.settings().lineAt(2), day.settings().lineAt(4),
                            day.settings().lineAt(5), day.settings().lineAt(6)};
        // In a helper ASSERT_TRUE leaves the helper, not the test that called it; the test is
        // marked as failed but runs on.
        ASSERT_TRUE(day.applySettings(QStringLiteral("246810"), entry));
    }
    // Replaces a data file by a folder, so that it can be neither read nor replaced.
    void blockFile(const char* name) {
        // The file must go first, because a folder cannot be created under a name that is taken. A
        // folder blocks reading and saving for root too, which changed permissions would not.
        std::filesystem::remove(drive.installed(name));
        std::filesystem::create_directory(drive.installed(name));
    }

    // The members are built in this order, so the drive and the clock are in place before the day
    // is constructed.
    testing_support::TempDriveC drive;
    // A quarter past nine lies in the morning greeting's span, which is why a successful load at
    // this time records "play morning".
    testing_support::FixedClock clock{{2026, 12, 15, 9, 15, 0, 0}};
    WorkDay day;
    Events events;
};

const std::string Folder = "C:\\Program Files\\ZUL\\VAROZ\\";

// The refusal names the file start-up could not use, in the form of what went wrong with it.
std::string dayNotClosed(const std::string& file, const std::string& fault) {
    // A file whose content made no sense is reported in the form of a refused write, and one that
    // could not be read in the form of a refused open. The fault text therefore chooses the whole
    // message, not just its middle.
    if (fault == "could not be used")
        return "Cannot create file \"" + Folder + file +
               "\". Its content could not be used at start-up, so the day is not closed";
    return "Cannot open file \"" + Folder + file + "\". It " + fault +
           " at start-up, so the day is not closed";
}
std::string kept(const std::string& file, const std::string& reason,
                 const std::string& recovery = "") {
    // Builds the note for a file that is left alone. The last sentence appears just when a
    // recovery name is given; without one the note says that nothing had to be put aside.
    std::string note = "Cannot create file \"" + Folder + file + "\". " + reason;
    if (!recovery.empty())
        note += ". What could not be saved is in \"" + Folder + recovery + "\"";
    return note;
}
// Three different reasons to keep a file: its content was read but made no sense, it could not be
// read at all, or it was read well but cannot be replaced. The tests compare them in full, so each
// refusal must give the right one.
const std::string Unusable = "Its content could not be used at start-up and it is kept as it was";
const std::string Unreadable = "It could not be read at start-up and is kept as it was";
const std::string Unsavable = "It could not be saved in place at start-up and is kept as it was";

// Does the same as WorkDayTest::blockFile, but as a free function, because the lambdas in the case
// tables are given the drive and not the fixture.
void makeFolder(const testing_support::TempDriveC& drive, const char* file) {
    std::filesystem::remove(drive.installed(file));
    std::filesystem::create_directory(drive.installed(file));
}

// Links a data file of the installation to a file elsewhere that can be read but not saved in
// place: a file of another user (when the test runs as root), or one in a folder the user may
// not write in. The folder is made writable again when the test ends.
class UnsavableLink {
public:
    UnsavableLink(const testing_support::TempDriveC& drive, const char* file,
                  const std::string& bytes)
        : folder_(drive.root() / "elsewhere") {
        // The order matters: the target is written and linked while the folder is still writable,
        // and the rights are taken away last.
        std::filesystem::create_directory(folder_);
        const auto target = folder_ / file;
        { std::ofstream(target, std::ios::binary) << bytes; }
        std::filesystem::remove(drive.installed(file));
        std::filesystem::create_symlink(target, drive.installed(file));
        // Permission bits do not stop root, so there the target is given to another user instead.
        // For an ordinary user the folder loses its write permission, and no new file can be put
        // in the place of the old one.
        if (::geteuid() == 0)
            EXPECT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        else
            std::filesystem::permissions(folder_, std::filesystem::perms::owner_read |
                                                      std::filesystem::perms::owner_exec);
    }
    ~UnsavableLink() {
        // The error code overload keeps the destructor from throwing. The link is a local of the
        // test body, so the rights are back before the fixture's drive is destroyed.
        std::error_code ignored;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    }
    // Copies are ruled out because the destructor of one would make the folder writable while the
    // other still relies on it.
    UnsavableLink(const UnsavableLink&) = delete;
    UnsavableLink& operator=(const UnsavableLink&) = delete;

    // Reads the target in its own folder and not through the installed name. A save that replaced
    // the link by a new file would leave these bytes as they were, so this shows what became of
    // the linked file itself.
    std::string read(const char* file) const {
        std::ifstream in(folder_ / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Why a save is refused, as the platform says it.
    std::string reason() const {
        // Must make the same distinction by user as the constructor, since the way the file is
        // protected decides the reason given.
        return ::geteuid() == 0 ? "Is a symbolic link to a file of another user"
                                : "Permission denied";
    }

private:
    std::filesystem::path folder_;
};

// Start-up: what the day holds after loading, and whether it greets.

struct LoadCase {
    // The files to install and the complete state expected after loading. The built-in work period
    // in a failing case shows that loading stopped before it reached the settings.
    const char* name;
    const char* storedDate;
    std::string dayHistory; // empty: no file
    std::string failure;
    long long sessionCount;
    std::string todayTotal;
    std::string workPeriod; // settings line 1: built in ("0:00:10") unless the file was read
    Events events;
};

class WorkDayLoad : public WorkDayTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(WorkDayLoad, RestoresTodayOnlyFromReadableFiles) {
    const LoadCase& c = GetParam();
    testing_support::installDataFiles(drive, c.storedDate);
    // An empty text stands for a missing file here; a file of no bytes could not be expressed in
    // this table.
    if (c.dayHistory.empty())
        std::filesystem::remove(drive.installed("mhf.his"));
    else
        drive.write("mhf.his", c.dayHistory);
    EXPECT_EQ(reload(), c.failure);
    // The date shown comes from the clock, also in the case where the stored date is a day older.
    EXPECT_EQ(day.dateShown(), "15.12.2026");
    EXPECT_EQ(day.sessionCount(), c.sessionCount);
    EXPECT_EQ(day.todayTotal(), c.todayTotal);
    EXPECT_EQ(day.settings().lineAt(1), c.workPeriod);
    EXPECT_EQ(events, c.events);
    EXPECT_FALSE(day.running());
    // A placeholder that stands until the first tick. It is not a time, and a Stop that meets it
    // fails.
    EXPECT_EQ(day.elapsedText(), "t");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkDayLoad,
    testing::Values(
        LoadCase{"SameDayRestoresTheLastTotal",
                 "15.12.2026",
                 crlf({"2", "0:12:04", "1:12:04", "", ""}),
                 "",
                 2,
                 "1:12:04",
                 "1:00:00",
                 {"play morning"}},
        LoadCase{"SameDayWithoutSessionsShowsTheCount",
                 "15.12.2026",
                 crlf({"0", "", ""}),
                 "",
                 0,
                 "0",
                 "1:00:00",
                 {"play morning"}},
        LoadCase{"LaterDayStartsAtZero",
                 "14.12.2026",
                 crlf({"2", "0:12:04", "1:12:04", ""}),
                 "",
                 2,
                 "0:00:00",
                 "1:00:00",
                 {"play morning"}},
        LoadCase{"MissingDayHistoryStopsBeforeTheSettings",
                 "15.12.2026",
                 "",
                 "Cannot open file \"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". No such file or "
                 "directory",
                 0,
                 "0:00:00",
                 "0:00:10",
                 {}},
        LoadCase{"CountThatIsNotAnInteger",
                 "15.12.2026",
                 crlf({"x", "0:12:04"}),
                 "'x' is not a valid integer value. Cannot create file "
                 "\"C:\\Program Files\\ZUL\\VAROZ\\mhf.his\". Its content could not be used at "
                 "start-up and it is kept as it was",
                 0,
                 "0:00:00",
                 "0:00:10",
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sessions.

TEST_F(WorkDayTest, TwoSessionsAddUpFromTheLastTicksAndAreSaved) {
    load();
    // Before the first Start the elapsed text is the time of day.
    tickAt(9, 15, 7, 400);
    // The time of day less midnight: 400 ms are cut from the text.
    EXPECT_EQ(day.elapsedText(), "9:15:07");
    EXPECT_EQ(day.clockText(), "9:15:07");
    startAt(10, 0, 0, 900);
    EXPECT_TRUE(day.running());
    EXPECT_TRUE(day.stopOffered());
    EXPECT_EQ(day.startTime(), "10:00:00");
    // The start counts in whole seconds. From 10:00:00 to 10:12:04.100 is 0:12:04; measured from
    // the true 10:00:00.900 it would be 724.1 - 0.9 = 723.2 s, shown as 0:12:03.
    tickAt(10, 12, 4, 100);
    EXPECT_EQ(day.elapsedText(), "0:12:04");
    // Stop adds what the last tick showed, not a fresh reading of the clock.
    stopAt(10, 12, 4, 900);
    EXPECT_FALSE(day.running());
    EXPECT_FALSE(day.stopOffered());
    EXPECT_EQ(day.todayTotal(), "0:12:04");
    // The break is measured in the same way from 10:12:04, not from 10:12:04.900, which would give
    // 0:00:01.
    tickAt(10, 12, 6);
    EXPECT_EQ(day.elapsedText(), "0:00:02"); // the break
    startAt(11, 0, 0);
    tickAt(12, 0, 0, 10);
    stopAt(12, 0, 0, 500);
    // Each entry is a running total: 0:12:04 from the first session plus 1:00:00 from the second.
    EXPECT_EQ(day.todayTotal(), "1:12:04");
    EXPECT_EQ(day.sessionCount(), 2);
    // substr(1) drops the count of the empty history, so that its line breaks continue the text on
    // the left. Two entries leave 214 empty lines, and one entry leaves 215 in the tests below.
    EXPECT_EQ(drive.read("mhf.his"), "2\r\n0:12:04\r\n1:12:04" + emptyHistory(214).substr(1));
}

// What Stop records: the time that passed since Start, read when Stop happens, in whole seconds
// as the elapsed text would show it then.
struct Act {
    enum Kind { Tick, Start, Stop } kind;
    int h, m, s, ms = 0;
};

struct StopCase {
    const char* name;
    std::vector<Act> acts;
    std::string todayTotal;
    long long sessions;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class WhatStopRecords : public WorkDayTest, public testing::WithParamInterface<StopCase> {};

TEST_P(WhatStopRecords, IsTheTimeSinceStart) {
    load();
    for (const Act& act : GetParam().acts) {
        at(act.h, act.m, act.s, act.ms);
        switch (act.kind) {
        case Act::Tick:
            day.tick();
            break;
        case Act::Start:
            day.start();
            break;
        case Act::Stop:
            EXPECT_EQ(failureOf([this] { day.stop(); }), "");
            break;
        }
    }
    EXPECT_EQ(day.todayTotal(), GetParam().todayTotal);
    EXPECT_EQ(day.sessionCount(), GetParam().sessions);
    EXPECT_EQ(LineList(drive.read("mhf.his")).lineAt(GetParam().sessions), GetParam().todayTotal);
}

using A = Act;

INSTANTIATE_TEST_SUITE_P(
    Cases, WhatStopRecords,
    testing::Values(
        // The last tick showed the time since midnight.
        StopCase{"DoubleClick",
                 {{A::Tick, 10, 0, 3, 15}, {A::Start, 10, 0, 3, 200}, {A::Stop, 10, 0, 3, 300}},
                 "0:00:00",
                 1},
        StopCase{"DoubleClickOverTheTurnOfASecond",
                 {{A::Tick, 10, 0, 3, 15}, {A::Start, 10, 0, 3, 950}, {A::Stop, 10, 0, 4, 10}},
                 "0:00:01",
                 1},
        // The last tick showed the break.
        StopCase{"DoubleClickAfterABreak",
                 {{A::Start, 9, 0, 0},
                  {A::Tick, 9, 30, 0, 15},
                  {A::Stop, 9, 30, 0, 500},
                  {A::Tick, 9, 45, 0, 15},
                  {A::Start, 9, 45, 0, 300},
                  {A::Stop, 9, 45, 0, 400}},
                 "0:30:00",
                 2},
        StopCase{"StopBeforeTheFirstTick",
                 {{A::Start, 10, 0, 0, 400}, {A::Stop, 10, 0, 7, 500}},
                 "0:00:07",
                 1},
        // Between two ticks Stop records what the last one showed.
        StopCase{"StopBetweenTicks",
                 {{A::Start, 10, 0, 0, 900}, {A::Tick, 10, 12, 4, 15}, {A::Stop, 10, 12, 4, 900}},
                 "0:12:04",
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A session across a change to or from summer time counts the seconds that passed, and its
// reminders come at the real end of the work period (here 0:05:20, the first at 0:00:20). The
// clock shows the local time of day.
struct SummerTimeCase {
    const char* name;
    const char* date;
    platform::LocalDateTime before; // a time of day the change does not repeat
    long long toStart;              // milliseconds from there to Start
    const char* startTime;
    const char* firstReminder; // the clock text and elapsed text of its tick
    const char* clockAtStop;
};

void PrintTo(const SummerTimeCase& c, std::ostream* os) {
    *os << c.name;
}

class AcrossSummerTime : public WorkDayTest, public testing::WithParamInterface<SummerTimeCase> {
protected:
    testing_support::TimeZone zone{"Europe/Berlin"};
};

TEST_P(AcrossSummerTime, ASessionCountsTheSecondsThatPassed) {
    const SummerTimeCase& c = GetParam();
    // Without the zone's rules there would be no change to test.
    ASSERT_EQ(platform::epochMillisecondsOf({2027, 3, 28, 3, 0, 0, 0}) -
                  platform::epochMillisecondsOf({2027, 3, 28, 1, 59, 59, 0}),
              1000)
        << "the time zone Europe/Berlin is not installed (tzdata)";
    clock.set(c.before);
    testing_support::installDataFiles(drive, c.date);
    drive.write("mofft.opt", settingsFile(c.date, "0:05:20"));
    reload();
    clock.advance(c.toStart);
    day.start();
    EXPECT_EQ(day.startTime(), c.startTime);
    std::string firstReminder;
    for (int second = 1; second <= 33; ++second) {
        clock.advance(1000);
        events.clear();
        day.tick();
        if (!events.empty() && events[0] == "front: work ends soon")
            firstReminder = day.clockText() + " " + day.elapsedText();
    }
    EXPECT_EQ(firstReminder, c.firstReminder);
    EXPECT_EQ(day.clockText(), c.clockAtStop);
    EXPECT_EQ(day.elapsedText(), "0:00:33");
    clock.advance(400);
    day.stop();
    EXPECT_EQ(day.todayTotal(), "0:00:33");
    EXPECT_EQ(LineList(drive.read("mhf.his")).lineAt(1), "0:00:33");
}

INSTANTIATE_TEST_SUITE_P(Cases, AcrossSummerTime,
                         testing::Values(SummerTimeCase{"Spring",
                                                        "28.03.2027",
                                                        {2027, 3, 28, 1, 59, 40, 100},
                                                        0,
                                                        "1:59:40",
                                                        "3:00:00 0:00:20",
                                                        "3:00:13"},
                                         // From 2:59:59 summer time to 2:00:00.
                                         SummerTimeCase{"Autumn",
                                                        "31.10.2027",
                                                        {2027, 10, 31, 1, 59, 40, 100},
                                                        3'600'000,
                                                        "2:59:40",
                                                        "2:00:00 0:00:20",
                                                        "2:00:13"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The computer's clock set during a session: the session counts the nine seconds that passed,
// the clock shows the new time of day.
struct ClockSetCase {
    const char* name;
    int hour; // set to, at four seconds into the session
    const char* clockAtStop;
};

void PrintTo(const ClockSetCase& c, std::ostream* os) {
    *os << c.name;
}

class ClockSetDuringASession : public WorkDayTest,
                               public testing::WithParamInterface<ClockSetCase> {};

TEST_P(ClockSetDuringASession, CountsTheSecondsThatPassed) {
    const ClockSetCase& c = GetParam();
    load();
    startAt(10, 0, 0);
    for (int second = 1; second <= 4; ++second)
        tickAt(10, 0, second, 15);
    clock.stepWallClock(c.hour, 0, 4, 15);
    for (int second = 5; second <= 9; ++second)
        tickAt(c.hour, 0, second, 15);
    EXPECT_EQ(day.elapsedText(), "0:00:09");
    EXPECT_EQ(day.clockText(), c.clockAtStop);
    EXPECT_EQ(day.startTime(), "10:00:00");
    stopAt(c.hour, 0, 9, 600);
    EXPECT_EQ(day.todayTotal(), "0:00:09");
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockSetDuringASession,
                         testing::Values(ClockSetCase{"BackThreeHours", 7, "7:00:09"},
                                         ClockSetCase{"ForwardThreeHours", 13, "13:00:09"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The end of the day stops a session's count at 23:59:59, also when no tick saw that second:
// the first tick past it is the end of the day, and Stop adds the session up to it.
struct MissedEndOfDayCase {
    const char* name;
    std::function<void(testing_support::FixedClock&)> pastMidnight; // no tick on the way
    const char* elapsed; // the session at the end of the day
};

void PrintTo(const MissedEndOfDayCase& c, std::ostream* os) {
    *os << c.name;
}

class MissedEndOfDay : public WorkDayTest,
                       public testing::WithParamInterface<MissedEndOfDayCase> {};

TEST_P(MissedEndOfDay, TheFirstTickPastItEndsTheDay) {
    load();
    startAt(23, 59, 30);
    tickAt(23, 59, 45, 15);
    GetParam().pastMidnight(clock);
    events.clear();
    day.tick();
    EXPECT_EQ(events, (Events{"ticking off", "front: end of day", "play end of day"}));
    EXPECT_EQ(day.elapsedText(), GetParam().elapsed);
    EXPECT_TRUE(day.running());
    // The count stands still until Stop, which adds it.
    clock.advance(5 * 60 * 1000);
    events.clear();
    day.stop();
    EXPECT_EQ(events, Events{"ticking on"});
    EXPECT_EQ(day.todayTotal(), GetParam().elapsed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissedEndOfDay,
    testing::Values(MissedEndOfDayCase{"TimerHeldUp",
                                       [](auto& clock) {
                                           clock.set({2026, 12, 16, 0, 0, 20, 15});
                                       },
                                       "0:00:29"},
                    MissedEndOfDayCase{"TickLateByASecond",
                                       [](auto& clock) {
                                           clock.set({2026, 12, 16, 0, 0, 0, 20});
                                       },
                                       "0:00:29"},
                    MissedEndOfDayCase{"AsleepOverMidnight",
                                       [](auto& clock) {
                                           clock.sleepUntil({2026, 12, 16, 7, 30, 0, 15});
                                       },
                                       "0:00:29"},
                    MissedEndOfDayCase{"HeldUpForMoreThanADay",
                                       [](auto& clock) {
                                           clock.set({2026, 12, 17, 9, 0, 0, 15});
                                       },
                                       "0:00:29"},
                    // No time passed from the last tick on: the session counts up to it.
                    MissedEndOfDayCase{"ClockSetPastMidnight",
                                       [](auto& clock) {
                                           clock.stepWallClock({2026, 12, 16, 0, 30, 0, 15});
                                       },
                                       "0:00:15"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDayTest, AMissedEndOfDayStopsTheBreakAndTheTimeOfDayToo) {
    at(23, 59, 30);
    load();
    tickAt(23, 59, 45, 15);
    EXPECT_EQ(day.elapsedText(), "23:59:45");
    clock.set({2026, 12, 16, 0, 0, 20, 15});
    tickAt(0, 0, 20, 15);
    EXPECT_FALSE(day.ticking());
    EXPECT_EQ(day.elapsedText(), "23:59:59");
    EXPECT_EQ(day.clockText(), "0:00:20");

    // The break after a Stop.
    startAt(8, 0, 0);
    tickAt(8, 30, 0, 15);
    stopAt(8, 30, 0, 500);
    tickAt(23, 59, 45, 15);
    clock.set({2026, 12, 17, 0, 0, 20, 15});
    events.clear();
    day.tick();
    EXPECT_EQ(events, (Events{"ticking off", "front: end of day", "play end of day"}));
    EXPECT_EQ(day.elapsedText(), "15:29:59");
    // Start begins a new count.
    startAt(8, 0, 0);
    tickAt(8, 10, 0, 15);
    EXPECT_EQ(day.elapsedText(), "0:10:00");
}

// The close and the session manager's checkpoint record a session up to the end of its day,
// also when no tick has come since.
TEST_F(WorkDayTest, CloseAfterAMissedEndOfDayRecordsTheSessionUpToIt) {
    load();
    startAt(23, 59, 30);
    tickAt(23, 59, 45, 15);
    clock.sleepUntil({2026, 12, 16, 8, 0, 0, 0});
    EXPECT_EQ(day.saveProgress(), Events{});
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), crlf({"1", "0:00:29", ""}));
    day.saveAll();
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), crlf({"1", "0:00:29", ""}));
}

// A restored total that is no time is a damaged day history, found at start-up: the file is kept,
// and the day's sessions are recorded in memory and recovered beside it at close.
TEST_F(WorkDayTest, AnUnreadableTotalKeepsTheDayHistoryFromStartUp) {
    testing_support::installDataFiles(drive, "15.12.2026");
    drive.write("mhf.his", crlf({"1", "1 hour", ""}));
    EXPECT_EQ(reload(), "'1 hour' is not a valid time. " + kept("mhf.his", Unusable));
    EXPECT_EQ(day.todayTotal(), "0:00:00");
    startAt(10, 0, 0);
    tickAt(10, 30, 0);
    EXPECT_EQ(failureOf([this] { day.stop(); }), kept("mhf.his", Unusable));
    EXPECT_FALSE(day.running());
    EXPECT_FALSE(day.stopOffered());
    EXPECT_EQ(day.sessionCount(), 2);
    EXPECT_EQ(drive.read("mhf.his"), crlf({"1", "1 hour", ""}));
    at(10, 31, 0);
    EXPECT_EQ(day.saveAll(),
              Events{kept("mhf.his", Unusable, "mhf.his.2026-12-15-1031.recovered")});
    EXPECT_EQ(drive.read("mhf.his.2026-12-15-1031.recovered"), crlf({"2", "1 hour", "0:30:00"}));
}

TEST_F(WorkDayTest, StopThatCannotSaveKeepsTheSessionInMemoryAndTheTickOff) {
    load();
    tickAt(23, 59, 59);
    ASSERT_FALSE(day.ticking());
    startAt(10, 0, 0);
    tickAt(10, 20, 0);
    blockFile("mhf.his");
    // Drops the signals of the ticks and the Start above, so that the check below sees those of
    // the failing Stop alone.
    events.clear();
    // rfind with position 0 tests whether the message begins with these words; the path and the
    // reason that follow are left open.
    EXPECT_EQ(failureOf([this] { day.stop(); }).rfind("Cannot create file", 0), 0u);
    // The entry and the count are put into the list before the save is tried, so a later save can
    // still write them.
    EXPECT_EQ(day.dayHistory().lineAt(1), "0:20:00");
    EXPECT_EQ(day.dayHistory().lineAt(0), "1");
    EXPECT_EQ(events, Events{});
}

TEST_F(WorkDayTest, ClearWhileRunningKeepsTheSessionGoing) {
    load();
    // The history is replaced after a first load and read by the second one, so the day begins
    // with two sessions and a total of 0:30:00.
    drive.write("mhf.his", crlf({"2", "0:10:00", "0:30:00", "", ""}));
    reload();
    startAt(10, 0, 0);
    day.clearDay();
    EXPECT_EQ(day.todayTotal(), "0:00:00");
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    EXPECT_TRUE(day.running());
    // The start time of 10:00 survives the clearing, so the session counts in full. It becomes
    // entry 1 with 0:25:00; the old total of 0:30:00 is no longer added.
    tickAt(10, 25, 0);
    stopAt(10, 25, 0, 300);
    EXPECT_EQ(day.dayHistory().lineAt(0), "1");
    EXPECT_EQ(day.dayHistory().lineAt(1), "0:25:00");
}

TEST_F(WorkDayTest, HistoriesGrowInsteadOfDroppingEntries) {
    testing_support::installDataFiles(drive, "15.12.2026");
    // The template is cut short as well, so that a day begun from it would have no spare lines
    // either.
    drive.write("mcfft.his", emptyHistory(1));
    drive.write("mhf.his", emptyHistory(1));
    reload();
    // Three sessions of ten minutes, at 10, 11 and 12 o'clock, give the running totals 0:10:00,
    // 0:20:00 and 0:30:00. Each needs a line that the short history does not have yet.
    for (int session = 0; session < 3; ++session) {
        startAt(10 + session, 0, 0);
        tickAt(10 + session, 10, 0);
        stopAt(10 + session, 10, 0, 500);
    }
    EXPECT_EQ(drive.read("mhf.his"), crlf({"3", "0:10:00", "0:20:00", "0:30:00"}));
    // The all-time history takes an entry past its last line too.
    drive.write("mhfai.his", crlf({"1", "x"}));
    // An older stored date turns the next Start into one that closes a day, which is how an entry
    // gets into the all-time history. Its total is the 0:30:00 left in the day history above.
    drive.write("mofft.opt", settingsFile("14.12.2026"));
    reload();
    startAt(15, 0, 0);
    EXPECT_EQ(drive.read("mhfai.his"), crlf({"2", "x", "14.12.2026  -  0:30:00"}));
}

// The first Start of a later day closes the stored day.

TEST_F(WorkDayTest, FirstStartOfANewDayClosesTheStoredDay) {
    testing_support::installDataFiles(drive, "14.12.2026");
    drive.write("mhf.his", crlf({"3", "0:10:00", "0:20:00", "0:45:00", "", ""}));
    drive.write("mhfai.his", crlf({"5", "a", "b", "c", "d", "e", "", ""}));
    reload();
    startAt(9, 30, 0);
    // The old count of 5 makes the new entry number 6, and it goes into the line of that number.
    // The text is the stored date and the last total, 0:45:00, not the sum of the three totals.
    EXPECT_EQ(day.allTimeHistory().lineAt(6), "14.12.2026  -  0:45:00");
    EXPECT_EQ(day.storedDate(), "15.12.2026");
    EXPECT_EQ(day.todayTotal(), "0:00:00");
    EXPECT_EQ(day.sessionCount(), 0);
    EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
    // The entry takes the first of the two empty lines, so the file keeps its eight lines.
    EXPECT_EQ(drive.read("mhfai.his"),
              crlf({"6", "a", "b", "c", "d", "e", "14.12.2026  -  0:45:00", ""}));
    EXPECT_TRUE(day.running());
    // The same day: no second closing.
    tickAt(9, 31, 0);
    stopAt(9, 31, 0, 200);
    startAt(9, 32, 0);
    // The first Start moved the stored date on to today, so this one finds nothing to close and
    // the count stays 6.
    EXPECT_EQ(day.allTimeHistory().lineAt(0), "6");
}

TEST_F(WorkDayTest, ADayWithoutSessionsIsClosedWithItsCount) {
    load("14.12.2026");
    startAt(9, 30, 0);
    EXPECT_EQ(day.allTimeHistory().lineAt(1), "14.12.2026  -  0");
}

// What a refused closing leaves, case by case.
struct RolloverCase {
    // The damage is done after start-up here, so that loading succeeds and the refusal comes from
    // the Start.
    const char* name;
    std::function<void(const testing_support::TempDriveC&)> damage;
    std::string failure;
    std::string storedDate;  // after the refusal
    std::string todayTotal;  // after the refusal
    bool dayHistorySaved;    // the clean template reached mhf.his
    bool allTimeEntryInList; // the closed day's entry is in memory
};

class WorkDayRollover : public WorkDayTest, public testing::WithParamInterface<RolloverCase> {};

TEST_P(WorkDayRollover, FailsAtItsStepAndLosesNothingSaved) {
    const RolloverCase& c = GetParam();
    testing_support::installDataFiles(drive, "14.12.2026");
    drive.write("mhf.his", crlf({"1", "0:10:00", ""}));
    reload();
    tickAt(23, 59, 59); // the tick is off until a Start or Stop succeeds
    // By now the day is loaded and its tick is off, so each refusal is met while the stored day is
    // being closed.
    c.damage(drive);
    events.clear();
    at(9, 30, 0);
    EXPECT_EQ(failureOf([this] { day.start(); }), c.failure);
    // The session runs whatever happened to the day before.
    EXPECT_TRUE(day.running());
    EXPECT_TRUE(day.stopOffered());
    EXPECT_EQ(events, Events{}); // the tick is not switched on by a refused Start
    EXPECT_EQ(day.storedDate(), c.storedDate);
    EXPECT_EQ(day.todayTotal(), c.todayTotal);
    // Two truths are compared: whether the file holds the clean template, and whether the case
    // says it should.
    EXPECT_EQ(drive.read("mhf.his") == emptyHistory(), c.dayHistorySaved);
    EXPECT_EQ(day.allTimeHistory().lineAt(1) == "14.12.2026  -  0:10:00", c.allTimeEntryInList);
    // One case has put a folder in the place of this file, which cannot be read. In the other the
    // file must still be empty, since the closing failed before it was saved.
    if (std::filesystem::is_regular_file(drive.installed("mhfai.his"))) {
        EXPECT_EQ(drive.read("mhfai.his"), emptyHistory(66));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkDayRollover,
    testing::Values(
        RolloverCase{
            "CleanTemplateUnreadable",
            [](const auto& drive) { std::filesystem::remove(drive.installed("mcfft.his")); },
            "Cannot open file \"C:\\Program Files\\ZUL\\VAROZ\\mcfft.his\". No such file "
            "or directory",
            "14.12.2026", "0:00:00", false, false},
        RolloverCase{"AllTimeHistoryCannotBeReplaced",
                     [](const auto& drive) {
                         std::filesystem::remove(drive.installed("mhfai.his"));
                         std::filesystem::create_directory(drive.installed("mhfai.his"));
                     },
                     "Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhfai.his\". Is a "
                     "directory",
                     "14.12.2026", "0:00:00", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts in line 0 that no history of the file's size can have: text, below zero, or more
// entries than a file of the capacity has line breaks.
class DamagedCount : public WorkDayTest, public testing::WithParamInterface<const char*> {};

TEST_P(DamagedCount, InTheAllTimeHistoryLeavesTheDayInTheDayHistory) {
    testing_support::installDataFiles(drive, "14.12.2026");
    drive.write("mhf.his", crlf({"1", "0:10:00", ""}));
    drive.write("mhfai.his", crlf({GetParam(), ""}));
    reload();
    at(9, 30, 0);
    EXPECT_EQ(failureOf([this] { day.start(); }),
              "'" + std::string(GetParam()) + "' is not a valid integer value");
    EXPECT_TRUE(day.running());
    // The count is checked before anything changes, so the old date stays and neither file is
    // written. The total of 0:00:00 comes from loading on a later day, not from the refused
    // closing.
    EXPECT_EQ(day.storedDate(), "14.12.2026");
    EXPECT_EQ(day.todayTotal(), "0:00:00");
    EXPECT_EQ(drive.read("mhf.his"), crlf({"1", "0:10:00", ""}));
    EXPECT_EQ(drive.read("mhfai.his"), crlf({GetParam(), ""}));
}

TEST_P(DamagedCount, InTheDayHistoryKeepsTheFileAndRecoversTheDay) {
    testing_support::installDataFiles(drive, "15.12.2026");
    const std::string damaged = crlf({GetParam(), "0:07:00", ""});
    drive.write("mhf.his", damaged);
    EXPECT_EQ(reload(), "'" + std::string(GetParam()) + "' is not a valid integer value. " +
                            kept("mhf.his", Unusable));
    at(9, 30, 0);
    EXPECT_EQ(failureOf([this] { day.start(); }),
              "Cannot create file \"" + Folder +
                  "mhf.his\". Its content could not be used at start-up, so the day is not closed");
    tickAt(9, 40, 0);
    EXPECT_EQ(failureOf([this] { day.stop(); }), kept("mhf.his", Unusable));
    at(9, 45, 0);
    EXPECT_EQ(day.saveAll(),
              Events{kept("mhf.his", Unusable, "mhf.his.2026-12-15-0945.recovered")});
    EXPECT_EQ(drive.read("mhf.his"), damaged);
    EXPECT_EQ(LineList(drive.read("mhf.his.2026-12-15-0945.recovered")).lineAt(1), "0:10:00");
}

// 2097153 is one more than the largest count accepted in the next test, and 99999999999 does not
// fit into 32 bits.
INSTANTIATE_TEST_SUITE_P(Counts, DamagedCount,
                         testing::Values("five", "-1", "3000000", "2097153", "99999999999"),
                         [](const auto& info) {
                             // Copied into a string so that the comparison below is by text and
                             // not by pointer. The minus sign is spelled out because a test name
                             // may not contain it.
                             const std::string count = info.param;
                             return count == "five"   ? std::string("Text")
                                    : count[0] == '-' ? "Minus" + count.substr(1)
                                                      : "Count" + count;
                         });

TEST_F(WorkDayTest, TheLargestCountAFileCanHoldIsTakenAsOne) {
    testing_support::installDataFiles(drive, "15.12.2026");
    drive.write("mhf.his", crlf({"2097152", ""}));
    // Taken as a count: what fails is the total it points to, past the file's lines.
    EXPECT_EQ(reload(), "'' is not a valid time. " + kept("mhf.his", Unusable));
    EXPECT_EQ(day.sessionCount(), 2097152);
}

// "C" of the all-time history: from the template, unless the file is kept for repair.
struct AllTimeClearCase {
    const char* name;
    std::function<void(const testing_support::TempDriveC&)> damage; // before start-up
    std::string failure;
    std::string list;                // the list afterwards
    std::optional<std::string> file; // the file afterwards; none: as it was before "C"
};

// The test library finds this by the type of its argument, so it must stand in the same namespace
// as the type. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const AllTimeClearCase& c, std::ostream* os) {
    *os << c.name;
}

class AllTimeClear : public WorkDayTest, public testing::WithParamInterface<AllTimeClearCase> {};

TEST_P(AllTimeClear, ReplacesListAndFileOnlyWhenTheFileIsNotKept) {
    const AllTimeClearCase& c = GetParam();
    testing_support::installDataFiles(drive, "15.12.2026");
    drive.write("mhfai.his", crlf({"2", "13.12.2026  -  5:00:00", "14.12.2026  -  6:00:00", ""}));
    c.damage(drive);
    // Taken after the damage and before start-up. A missing file is kept apart from an empty one,
    // so a file that should not have been created would be noticed.
    const std::optional<std::string> before =
        drive.exists("mhfai.his") ? std::optional(drive.read("mhfai.his")) : std::nullopt;
    reload();
    EXPECT_EQ(failureOf([this] { day.clearAllTimeHistory(); }), c.failure);
    EXPECT_EQ(day.allTimeHistory().text(), c.list);
    const std::optional<std::string> after =
        drive.exists("mhfai.his") ? std::optional(drive.read("mhfai.his")) : std::nullopt;
    EXPECT_EQ(after, c.file ? c.file : before);
}

// Clearing replaces the list and the file together or neither of them. A missing file holds
// nothing to protect and is created, whereas the oversized one was refused at start-up, so the
// list keeps the built-in content that it had before.
INSTANTIATE_TEST_SUITE_P(
    Cases, AllTimeClear,
    testing::Values(
        AllTimeClearCase{"ReadFile", [](const auto&) {}, "", emptyHistory(), emptyHistory()},
        AllTimeClearCase{
            "MissingFileIsMadeFromTheTemplate",
            [](const auto& drive) { std::filesystem::remove(drive.installed("mhfai.his")); }, "",
            emptyHistory(), emptyHistory()},
        AllTimeClearCase{
            "FileTooLargeIsKept",
            [](const auto& drive) { drive.write("mhfai.his", std::string(5 * 1024 * 1024, '7')); },
            "Cannot create file \"C:\\Program Files\\ZUL\\VAROZ\\mhfai.his\". It "
            "could not be read at start-up and is kept as it was",
            "1\r\n" + LineList::emptyLines(66), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Close and the end of the session.

TEST_F(WorkDayTest, SaveAllRecordsARunningSessionAndSavesBothLists) {
    load();
    startAt(10, 0, 0);
    tickAt(10, 40, 0);
    typeWorkPeriod("0:50:00");
    day.saveAll();
    EXPECT_FALSE(day.running());
    // The first twelve characters are the count, the entry and their two line breaks: 1 + 2 + 7 +
    // 2.
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:40:00\r\n");
    EXPECT_EQ(drive.read("mofft.opt"), settingsFile("15.12.2026", "0:50:00"));
}

TEST_F(WorkDayTest, SaveProgressSavesTheRunningSessionAndLetsItGoOn) {
    load();
    drive.write("mhf.his", crlf({"1", "0:30:00", "", ""}));
    reload();
    startAt(10, 0, 0);
    tickAt(10, 20, 0);
    typeWorkPeriod("0:50:00");
    // The session counts up to now, not to the last tick.
    at(10, 25, 0, 300);
    EXPECT_EQ(day.saveProgress(), Events{});
    EXPECT_EQ(drive.read("mhf.his"), crlf({"2", "0:30:00", "0:55:00", ""}));
    EXPECT_EQ(drive.read("mofft.opt"), settingsFile("15.12.2026", "0:50:00"));
    // Nothing changed in memory: the session goes on, and its Stop records it whole in the
    // line the checkpoint used.
    EXPECT_TRUE(day.running());
    EXPECT_EQ(day.sessionCount(), 1);
    EXPECT_EQ(day.todayTotal(), "0:30:00");
    tickAt(10, 45, 0);
    stopAt(10, 45, 0, 500);
    EXPECT_EQ(drive.read("mhf.his"), crlf({"2", "0:30:00", "1:15:00", ""}));
}

TEST_F(WorkDayTest, SaveAllWhileStoppedRewritesOnlyTheCount) {
    load();
    drive.write("mhf.his", crlf({"01", "0:10:00", ""}));
    reload();
    day.saveAll();
    EXPECT_EQ(drive.read("mhf.his"), crlf({"1", "0:10:00", ""}));
}

TEST_F(WorkDayTest, SaveAllThatFailsRecordsTheSessionOnce) {
    load();
    startAt(10, 0, 0);
    tickAt(10, 5, 0);
    blockFile("mhf.his");
    // The file was read well at start-up and broke afterwards, so this failure is thrown instead
    // of returned as a note.
    EXPECT_NE(failureOf([this] { day.saveAll(); }), "");
    EXPECT_EQ(day.sessionCount(), 1);
    std::filesystem::remove(drive.installed("mhf.his"));
    // The first attempt had already ended the session and put it into the list. The second saves
    // that list once the folder is gone and adds no other entry.
    day.saveAll();
    EXPECT_EQ(day.sessionCount(), 1);
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), "1\r\n0:05:00\r\n");
}

// A file that could not be read or used at start-up is never written over, and what was
// recorded since start-up goes to a recovery file beside it instead of being lost.
struct KeptCase {
    // One file is damaged before start-up. The other members are what the following Start, Stop
    // and saveAll report, and the files that must exist at the end.
    const char* name;
    const char* file;
    std::function<void(const testing_support::TempDriveC&)> damage;
    const char* storedDate;
    std::string startFailure;
    std::string stopFailure;
    Events notes;                             // what saveAll says, in order
    std::map<std::string, std::string> files; // name: content, recovery files among them
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

class KeptFiles : public WorkDayTest, public testing::WithParamInterface<KeptCase> {};

TEST_P(KeptFiles, AreNeverWrittenOverAndNothingRecordedIsLost) {
    const KeptCase& c = GetParam();
    testing_support::installDataFiles(drive, c.storedDate);
    c.damage(drive);
    // A folder has no content to compare, so the check for unchanged bytes applies to regular
    // files alone.
    const bool folder = std::filesystem::is_directory(drive.installed(c.file));
    const std::string damaged = folder ? "" : drive.read(c.file);
    reload();
    at(9, 30, 0);
    EXPECT_EQ(failureOf([this] { day.start(); }), c.startFailure);
    tickAt(9, 50, 0);
    at(9, 50, 0, 500);
    EXPECT_EQ(failureOf([this] { day.stop(); }), c.stopFailure);
    // Start, Stop and close have different minutes, so the time in a recovery file's name tells
    // which step wrote it: 0930 for the Start and 0955 for the close.
    at(9, 55, 0);
    EXPECT_EQ(day.saveAll(), c.notes);
    if (!folder) {
        EXPECT_EQ(drive.read(c.file), damaged);
    }
    long recoveries = 0;
    for (const auto& [name, content] : c.files) {
        EXPECT_EQ(drive.read(name), content) << name;
        // Adds one for each recovery file. The table may also list ordinary data files, which are
        // among the five installed ones and must not be counted again.
        recoveries += name.ends_with(".recovered");
    }
    // Nothing else was left beside the data files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.installed("")),
                            std::filesystem::directory_iterator()),
              5 + recoveries);
}

// A recovery file has the shape of the list in memory: two lines after a damaged file of two
// lines, the full length after an unreadable file, where the built-in list was in use. Unchanged
// settings need no recovery file, so their note names none. An unreadable all-time history does
// not stop the closing: the closed day goes into a file of its own at Start, and the close has
// nothing left to report.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptFiles,
    testing::Values(KeptCase{"DayHistoryCountNotANumber",
                             "mhf.his",
                             [](const auto& drive) {
                                 drive.write("mhf.his", crlf({"x", "0:10:00"}));
                             },
                             "15.12.2026",
                             dayNotClosed("mhf.his", "could not be used"),
                             kept("mhf.his", Unusable),
                             {kept("mhf.his", Unusable, "mhf.his.2026-12-15-0955.recovered")},
                             {{"mhf.his.2026-12-15-0955.recovered", crlf({"1", "0:20:00"})}}},
                    KeptCase{"DayHistoryUnreadable",
                             "mhf.his",
                             [](const auto& drive) { makeFolder(drive, "mhf.his"); },
                             "15.12.2026",
                             dayNotClosed("mhf.his", "could not be read"),
                             kept("mhf.his", Unreadable),
                             {kept("mhf.his", Unreadable, "mhf.his.2026-12-15-0955.recovered")},
                             {{"mhf.his.2026-12-15-0955.recovered",
                               crlf({"1", "0:20:00"}) + emptyHistory(215).substr(1)}}},
                    KeptCase{"SettingsUnreadable",
                             "mofft.opt",
                             [](const auto& drive) { makeFolder(drive, "mofft.opt"); },
                             "15.12.2026",
                             dayNotClosed("mofft.opt", "could not be read"),
                             "",
                             {kept("mofft.opt", Unreadable)},
                             {}},
                    KeptCase{"AllTimeHistoryUnreadableTakesTheClosedDayBesideIt",
                             "mhfai.his",
                             [](const auto& drive) {
                                 drive.write("mhf.his", crlf({"1", "0:45:00", ""}));
                                 makeFolder(drive, "mhfai.his");
                             },
                             "14.12.2026",
                             kept("mhfai.his", Unreadable, "mhfai.his.2026-12-15-0930.recovered"),
                             "",
                             {},
                             {{"mhfai.his.2026-12-15-0930.recovered",
                               crlf({"14.12.2026  -  0:45:00", ""})},
                              {"mhf.his", crlf({"1", "0:20:00"}) + emptyHistory(215).substr(1)}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDayTest, ChangedSettingsOfAKeptFileAreRecoveredToo) {
    testing_support::installDataFiles(drive, "15.12.2026");
    // Too large to be read, but a regular file, so start-up keeps it just as it keeps a folder in
    // its place.
    drive.write("mofft.opt", std::string(5 * 1024 * 1024, 'a'));
    reload();
    typeWorkPeriod("0:45:00");
    at(18, 0, 0);
    const Events notes = day.saveAll();
    // Stops the test here when there is no note, since the next line reads the first one.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], kept("mofft.opt", Unreadable, "mofft.opt.2026-12-15-1800.recovered"));
    EXPECT_EQ(LineList(drive.read("mofft.opt.2026-12-15-1800.recovered")).lineAt(1), "0:45:00");
    // A further close with the same settings names the same copy instead of writing another.
    at(18, 5, 0);
    // The note must be the same to the letter, with 1800 in the name although the clock shows
    // 18:05.
    EXPECT_EQ(day.saveAll(), notes);
    EXPECT_FALSE(drive.exists("mofft.opt.2026-12-15-1805.recovered"));
    // New settings in the same minute as the first copy go beside it, not over it.
    at(18, 0, 30);
    typeWorkPeriod("0:55:00");
    EXPECT_EQ(day.saveAll()[0],
              kept("mofft.opt", Unreadable, "mofft.opt.2026-12-15-1800-2.recovered"));
    EXPECT_EQ(LineList(drive.read("mofft.opt.2026-12-15-1800.recovered")).lineAt(1), "0:45:00");
    EXPECT_EQ(LineList(drive.read("mofft.opt.2026-12-15-1800-2.recovered")).lineAt(1), "0:55:00");
}

TEST_F(WorkDayTest, CheckpointsAndTheCloseRecoverTheSameDayOnce) {
    testing_support::installDataFiles(drive, "15.12.2026");
    drive.write("mhf.his", crlf({"x", ""}));
    reload();
    // The day cannot be closed without the day history; the session runs all the same.
    at(10, 0, 0);
    EXPECT_NE(failureOf([this] { day.start(); }), "");
    tickAt(10, 20, 0);
    const Events first = day.saveProgress();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], kept("mhf.his", Unusable, "mhf.his.2026-12-15-1020.recovered"));
    at(10, 20, 0, 600);
    EXPECT_EQ(day.saveProgress(), first) << "within the same second: the same content";
    // The close records the session up to the same second: still the same content.
    EXPECT_EQ(day.saveAll(), first);
    EXPECT_EQ(day.saveAll(), first);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.installed("")),
                            std::filesystem::directory_iterator()),
              6);
}

// Whatever fails after a recovery file was written, the message names it.
struct FailureAfterRecoveryCase {
    // Two kinds of damage at different times: one before start-up, so that a recovery file is
    // needed, and one after it, so that a later step fails. The operation gives back the message
    // of that later failure.
    const char* name;
    const char* storedDate;
    std::function<void(const testing_support::TempDriveC&)> damage;  // before start-up
    std::function<void(const testing_support::TempDriveC&)> breakIt; // after start-up
    std::function<std::string(WorkDay&)> operation;                  // its failure
    std::string failure;
    std::string recovery;             // its name; it holds what could not be saved
    bool unsavableDayHistory = false; // the day history reads but cannot be saved in place
};

void PrintTo(const FailureAfterRecoveryCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureAfterRecovery : public WorkDayTest,
                             public testing::WithParamInterface<FailureAfterRecoveryCase> {};

TEST_P(FailureAfterRecovery, StillNamesTheRecoveryFile) {
    const FailureAfterRecoveryCase& c = GetParam();
    testing_support::installDataFiles(drive, c.storedDate);
    drive.write("mhf.his", crlf({"1", "0:45:00", ""}));
    c.damage(drive);
    // Optional because building the link already changes the drive, and one case alone wants that.
    // It is declared outside the condition so that the protection lasts until the end of the test.
    std::optional<UnsavableLink> link;
    if (c.unsavableDayHistory)
        link.emplace(drive, "mhf.his", crlf({"1", "0:45:00", ""}));
    reload();
    c.breakIt(drive);
    at(9, 30, 0);
    EXPECT_EQ(c.operation(day), c.failure);
    EXPECT_TRUE(drive.exists(c.recovery));
}

// Built before the tests run, from Folder and Unreadable; this works because both are defined
// further up in the same file.
const std::string ClosedDayRecovered =
    kept("mhfai.his", Unreadable, "mhfai.his.2026-12-15-0930.recovered");

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureAfterRecovery,
    testing::Values(
        FailureAfterRecoveryCase{"ClosingTheDayWhenTheSettingsCannotBeSaved", "14.12.2026",
                                 [](const auto& drive) { makeFolder(drive, "mhfai.his"); },
                                 [](const auto& drive) { makeFolder(drive, "mofft.opt"); },
                                 [](WorkDay& day) { return failureOf([&] { day.start(); }); },
                                 "Cannot create file \"" + Folder +
                                     "mofft.opt\". Is a directory. " + ClosedDayRecovered,
                                 "mhfai.his.2026-12-15-0930.recovered"},
        FailureAfterRecoveryCase{"ClosingTheDayWhenTheDayHistoryCannotBeSaved", "14.12.2026",
                                 [](const auto& drive) { makeFolder(drive, "mhfai.his"); },
                                 [](const auto& drive) { makeFolder(drive, "mhf.his"); },
                                 [](WorkDay& day) { return failureOf([&] { day.start(); }); },
                                 "Cannot create file \"" + Folder + "mhf.his\". Is a directory. " +
                                     ClosedDayRecovered,
                                 "mhfai.his.2026-12-15-0930.recovered"},
        FailureAfterRecoveryCase{
            "CloseWhenTheSettingsCannotBeSaved", "15.12.2026", [](const auto&) {},
            [](const auto& drive) { makeFolder(drive, "mofft.opt"); },
            [](WorkDay& day) {
                day.start();
                day.tick();
                return failureOf([&] { day.saveAll(); });
            },
            "Cannot create file \"" + Folder + "mofft.opt\". Is a directory. " +
                kept("mhf.his", Unsavable, "mhf.his.2026-12-15-0930.recovered"),
            "mhf.his.2026-12-15-0930.recovered", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A data file linked to a file that cannot be saved in place is kept from start-up, as an
// unreadable one is: its content is used, nothing is written over it, and the close goes on
// with what changed in a recovery file.
struct UnsavableCase {
    const char* name;
    const char* file;
    std::string content;
    std::string todayTotal;
    std::string stopFailure;
    Events notes;
};

void PrintTo(const UnsavableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnsavableDataFile : public WorkDayTest, public testing::WithParamInterface<UnsavableCase> {};

TEST_P(UnsavableDataFile, IsKeptFromStartUpAndNeverMakesTheCloseRefuse) {
    const UnsavableCase& c = GetParam();
    testing_support::installDataFiles(drive, "15.12.2026");
    // The day history is written in each case, so that the total is 0:45:00 also when another file
    // is the linked one.
    drive.write("mhf.his", crlf({"1", "0:45:00", ""}));
    const UnsavableLink link(drive, c.file, c.content);
    // The reason depends on the user who runs the test, so this message is put together here and
    // not in the table.
    const std::string refusal = "Cannot create file \"" + Folder + c.file + "\". " + link.reason();
    // The two steps are called one by one, because reload() would drop the failure of the all-time
    // history.
    const std::string loadFailure = failureOf([this] { day.load(); });
    const std::string allTimeFailure = failureOf([this] { day.loadAllTimeHistory(); });
    EXPECT_EQ(std::string(c.file) == "mhfai.his" ? allTimeFailure : loadFailure, refusal);
    // The refusal concerns saving alone: the content was read and is in use, so the total is
    // there.
    EXPECT_EQ(day.todayTotal(), c.todayTotal);
    startAt(9, 30, 0);
    tickAt(9, 40, 0);
    at(9, 40, 0, 500);
    EXPECT_EQ(failureOf([this] { day.stop(); }), c.stopFailure);
    at(9, 45, 0);
    EXPECT_EQ(day.saveAll(), c.notes);
    EXPECT_EQ(link.read(c.file), c.content);
}

// What is reported at the close depends on what changed. The day history gained a session and is
// recovered, the settings are unchanged and get a note without a copy, and the all-time history
// had no day to take, so it is not mentioned.
INSTANTIATE_TEST_SUITE_P(Cases, UnsavableDataFile,
                         testing::Values(UnsavableCase{"DayHistory",
                                                       "mhf.his",
                                                       crlf({"1", "0:45:00", ""}),
                                                       "0:45:00",
                                                       kept("mhf.his", Unsavable),
                                                       {kept("mhf.his", Unsavable,
                                                             "mhf.his.2026-12-15-0945.recovered")}},
                                         UnsavableCase{"Settings",
                                                       "mofft.opt",
                                                       settingsFile("15.12.2026"),
                                                       "0:45:00",
                                                       "",
                                                       {kept("mofft.opt", Unsavable)}},
                                         UnsavableCase{"AllTimeHistory",
                                                       "mhfai.his",
                                                       crlf({"1", "14.12.2026  -  1:00:00", ""}),
                                                       "0:45:00",
                                                       "",
                                                       {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the tick decides.

struct PeriodCase {
    const char* name;
    const char* workPeriod;
    Events reminders; // "<elapsed text> <reason>"
};

class WorkPeriodReminders : public WorkDayTest, public testing::WithParamInterface<PeriodCase> {};

TEST_P(WorkPeriodReminders, ComeAtTheThresholdsOfTheRunningSession) {
    testing_support::installDataFiles(drive, "15.12.2026");
    drive.write("mofft.opt", settingsFile("15.12.2026", GetParam().workPeriod));
    reload();
    startAt(10, 0, 0);
    Events seen;
    // One tick for each second of 71 minutes, enough to pass the last threshold at 1:05:00. With
    // 4260 seconds the final tick is at 11:11:00.
    for (int second = 0; second <= 71 * 60; ++second) {
        events.clear();
        // The extra 20 ms show that a reminder does not need an exact time: the text of the
        // elapsed time is cut to seconds before it is compared.
        tickAt(10 + second / 3600, second / 60 % 60, second % 60, 20);
        // Each reminder gives two events, the call to the front and then its sound, so the loop
        // takes them in pairs. A tick may bring more than one pair.
        for (std::size_t i = 0; i + 1 < events.size(); i += 2) {
            EXPECT_EQ(events[i + 1], "play work reminder");
            seen.push_back(day.elapsedText() + " " + events[i]);
        }
    }
    EXPECT_EQ(seen, GetParam().reminders);
}

// The reminder at the end of the period compares texts, so "01:00:00" never equals an elapsed
// "1:00:00" and that reminder is missing. The other two are computed from the period as a time and
// still come. With 0:02:30 the early threshold is the period itself, and one tick gives both
// reminders in this order.
INSTANTIATE_TEST_SUITE_P(
    Periods, WorkPeriodReminders,
    testing::Values(PeriodCase{"Hour",
                               "1:00:00",
                               {"0:55:00 front: work ends soon", "1:00:00 front: work ends",
                                "1:05:00 front: work overrun"}},
                    PeriodCase{"HourWithLeadingZeroIsOnlyReadAsATime",
                               "01:00:00",
                               {"0:55:00 front: work ends soon", "1:05:00 front: work overrun"}},
                    PeriodCase{"ShorterThanFiveMinutes",
                               "0:03:00",
                               {"0:02:00 front: work ends soon", "0:03:00 front: work ends",
                                "0:08:00 front: work overrun"}},
                    PeriodCase{"EarlyAndOnTimeInOneTick",
                               "0:02:30",
                               {"0:02:30 front: work ends soon", "0:02:30 front: work ends",
                                "0:07:30 front: work overrun"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDayTest, BreakRemindersCountFromStopAndEndWithStart) {
    load();
    startAt(9, 0, 0);
    tickAt(9, 59, 0);
    stopAt(10, 0, 0);
    Events seen;
    for (int minute = 0; minute <= 25; ++minute) {
        events.clear();
        tickAt(10, minute, 0);
        // Most minutes bring no event, and the two elements may be read just when there are some.
        if (!events.empty())
            seen.push_back(day.elapsedText() + " " + events[0] + ", " + events[1]);
    }
    EXPECT_EQ(seen, (Events{"0:10:00 front: break ends soon, play break reminder",
                            "0:15:00 front: break ends, play break reminder",
                            "0:20:00 front: break overrun, play break reminder"}));
    startAt(10, 30, 0);
    events.clear();
    // Fifteen minutes after the Start the elapsed text is 0:15:00, the length of the break, but a
    // running session is held against the work period, so nothing is due.
    tickAt(10, 45, 0);
    EXPECT_EQ(events, Events{});
}

TEST_F(WorkDayTest, BeforeTheFirstStartTheBreakCountsFromMidnight) {
    at(0, 5, 0);
    load();
    Events seen;
    // With no Start yet, the elapsed text is the time of day, so the thresholds of the 15-minute
    // break fall at 0:10, 0:15 and 0:20. The loop covers them with a minute to spare on each side.
    for (int minute = 9; minute <= 21; ++minute) {
        events.clear();
        tickAt(0, minute, 0);
        if (!events.empty())
            seen.push_back(day.elapsedText());
    }
    EXPECT_EQ(seen, (Events{"0:10:00", "0:15:00", "0:20:00"}));
}

struct FixedTimeCase {
    const char* name;
    std::array<const char*, 3> meals; // breakfast, lunch, dinner as stored
    // The time of the single tick that is tested.
    int h, m, s;
    Events events;
};

class FixedTimes : public WorkDayTest, public testing::WithParamInterface<FixedTimeCase> {};

TEST_P(FixedTimes, PlayWhenTheClockTextEqualsTheirTime) {
    const FixedTimeCase& c = GetParam();
    testing_support::installDataFiles(drive, "15.12.2026");
    drive.write("mofft.opt", settingsFile("15.12.2026", "1:00:00", "0:15:00", c.meals[0],
                                          c.meals[1], c.meals[2]));
    at(5, 0, 0);
    reload();
    // With a start at 5:00 and a work period of one hour, the last work reminder would fall at
    // 6:05, before the earliest time in the table.
    startAt(5, 0, 0); // no break reminders in the way
    events.clear();
    // The 10 ms are cut from the clock text, which therefore still equals the stored time.
    tickAt(c.h, c.m, c.s, 10);
    EXPECT_EQ(events, c.events);
}

// Meal times are compared as texts: "8:00" never equals the clock's "8:00:00" and stays silent.
// Two sounds may fall on the same tick, the greeting before the meal. At the end of the day the
// tick is switched off before the attention and the sound are signalled.
INSTANTIATE_TEST_SUITE_P(
    Times, FixedTimes,
    testing::Values(
        FixedTimeCase{"Morning", {"8:00:00", "13:00:00", "19:00:00"}, 7, 0, 0, {"play morning"}},
        FixedTimeCase{"Night", {"8:00:00", "13:00:00", "19:00:00"}, 23, 0, 0, {"play night"}},
        FixedTimeCase{
            "Breakfast", {"8:00:00", "13:00:00", "19:00:00"}, 8, 0, 0, {"play breakfast"}},
        FixedTimeCase{
            "MealNotInTheWrittenFormNeverPlays", {"8:00", "13:00:00", "19:00:00"}, 8, 0, 0, {}},
        FixedTimeCase{"LunchAtElevenWithTheNightGreeting",
                      {"8:00:00", "23:00:00", "19:00:00"},
                      23,
                      0,
                      0,
                      {"play night", "play lunch"}},
        FixedTimeCase{"Dinner", {"8:00:00", "13:00:00", "19:00:00"}, 19, 0, 0, {"play dinner"}},
        FixedTimeCase{"EndOfDay",
                      {"8:00:00", "13:00:00", "19:00:00"},
                      23,
                      59,
                      59,
                      {"ticking off", "front: end of day", "play end of day"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDayTest, StartAndStopSwitchTheTickOnAfterTheEndOfDay) {
    load();
    tickAt(23, 59, 59);
    EXPECT_FALSE(day.ticking());
    events.clear();
    // Still within the last second of the day; Start switches the tick on again whatever the time
    // is.
    startAt(23, 59, 59, 500);
    EXPECT_TRUE(day.ticking());
    EXPECT_EQ(events, Events{"ticking on"});
}

TEST_F(WorkDayTest, UnreadableWorkPeriodFailsAfterTheEarlierChecks) {
    testing_support::installDataFiles(drive, "15.12.2026");
    drive.write("mofft.opt", settingsFile("15.12.2026", "word", "0:15:00", "8:00:00", "10:30:00"));
    reload();
    startAt(10, 0, 0);
    events.clear();
    at(10, 30, 0);
    EXPECT_EQ(failureOf([this] { day.tick(); }), "'word' is not a valid time");
    EXPECT_EQ(events, Events{"play lunch"});
    EXPECT_EQ(day.clockText(), "10:30:00");
    // Harmless while stopped, where the break is used instead.
    stopAt(10, 30, 0, 500);
    EXPECT_EQ(day.todayTotal(), "0:30:00");
    EXPECT_EQ(failureOf([this] { day.tick(); }), "");
}

TEST_F(WorkDayTest, StartUpGreetsByTheTimeOfDay) {
    // Set before loading, because the greeting is chosen from the clock during start-up; 18:00
    // lies between the evening's bounds of 17:00 and 23:00.
    at(18, 0, 0);
    load();
    EXPECT_EQ(events, Events{"play evening"});
}

} // namespace
