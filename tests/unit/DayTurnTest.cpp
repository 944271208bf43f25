// SPDX-License-Identifier: GPL-3.0-or-later
// The first Start of a later day closes the stored day, and its three files follow it one after
// the other: the all-time history with the closed day's entry, the clean day history, the
// settings with the new stored date. Whichever of them the program ends before (a kill, a power
// cut), a restart on the same day shows today's total and closes no day twice; and when one of
// them cannot be saved, the later saves of the day finish the turn in the same order before a
// session of the new day reaches the disk. On a temporary drive C:, with the clock set by the
// test; a program's end is the work day dropped without its close.
#include "support/DayFiles.h"
#include "support/TestSupport.h"
#include "timer/core/WorkDay.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

using namespace timer;

namespace {

using testing_support::crlf;
using testing_support::emptyHistory;
using testing_support::settingsFile;

const std::string Folder = "C:\\Program Files\\ZUL\\VAROZ\\";
const std::string ClosedDay = "14.12.2026";
const std::string Today = "15.12.2026";
// The closed day as the installation's files hold it before the turn.
const std::string ClosedDayHistory = crlf({"2", "0:10:00", "0:40:00", "", "", ""});
const std::string ClosedDayEntry = "14.12.2026  -  0:40:00";

class DayTurn : public testing::Test {
protected:
    DayTurn() {
        testing_support::installDataFiles(drive, ClosedDay);
        drive.write("mhf.his", ClosedDayHistory);
        startProgram();
    }

    // A start of the program: the day, then the all-time history. Its failure, if any.
    std::string startProgram() {
        day.emplace();
        std::string failure = failureOf([this] { day->load(); });
        failureOf([this] { day->loadAllTimeHistory(); });
        return failure;
    }
    // The program ends without its close: nothing more is saved.
    void endProgram() { day.reset(); }

    void at(int h, int m, int s, int ms = 0) { clock.setTime(h, m, s, ms); }
    std::string startAt(int h, int m, int s) {
        at(h, m, s);
        return failureOf([this] { day->start(); });
    }
    // The session's end, seen by a tick at that moment.
    std::string stopAt(int h, int m, int s) {
        at(h, m, s);
        day->tick();
        return failureOf([this] { day->stop(); });
    }
    std::string closeAt(int h, int m, int s) {
        at(h, m, s);
        return failureOf([this] { day->saveAll(); });
    }

    // Replaces a data file by a folder, so that it can be neither read nor replaced; unblock
    // puts the bytes it had back.
    void block(const char* name) {
        blocked_ = drive.read(name);
        std::filesystem::remove(drive.installed(name));
        std::filesystem::create_directory(drive.installed(name));
    }
    void unblock(const char* name) {
        std::filesystem::remove(drive.installed(name));
        drive.write(name, blocked_);
    }

    std::string storedDateOnDisk() const { return LineList(drive.read("mofft.opt")).lineAt(3); }
    // The entries of the all-time history on the disk, by their count in line 0.
    std::vector<std::string> allTimeEntriesOnDisk() const {
        const LineList lines(drive.read("mhfai.his"));
        std::vector<std::string> entries;
        for (long long i = 1; i <= std::stoll(lines.lineAt(0)); ++i)
            entries.push_back(lines.lineAt(i));
        return entries;
    }

    template <typename Operation> static std::string failureOf(Operation operation) {
        try {
            operation();
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    testing_support::TempDriveC drive;
    testing_support::FixedClock clock{{2026, 12, 15, 9, 0, 0, 0}};
    std::optional<WorkDay> day;

private:
    std::string blocked_;
};

// The day's first Start closes the stored day, a session is stopped, and the program is killed:
// the restart shows today's total, and its Start closes nothing.
TEST_F(DayTurn, ARestartAfterAKillGoesOnWithTodaysTotal) {
    EXPECT_EQ(startAt(9, 30, 0), "");
    // The new stored date is on the disk with the histories, not only at close.
    EXPECT_EQ(storedDateOnDisk(), Today);
    EXPECT_EQ(stopAt(11, 30, 0), "");
    endProgram();

    at(12, 0, 0);
    EXPECT_EQ(startProgram(), "");
    EXPECT_EQ(day->todayTotal(), "2:00:00");
    EXPECT_EQ(startAt(12, 0, 0), "");
    EXPECT_EQ(stopAt(12, 0, 6), "");
    EXPECT_EQ(closeAt(12, 1, 0), "");
    EXPECT_EQ(allTimeEntriesOnDisk(), std::vector<std::string>{ClosedDayEntry});
    EXPECT_EQ(drive.read("mhf.his").substr(0, 21), crlf({"2", "2:00:00", "2:00:06", ""}));
}

// A program ended between two of the turn's saves, each point as the disk holds it then: the
// file whose save had not yet happened holds what it held before the Start. (Each save replaces
// its file whole or not at all.)
struct CrashCase {
    const char* name;
    // The file not yet saved when the program ended; none: the turn was saved whole.
    const char* notYetSaved;
    // What the restart on the same day shows as today's total.
    std::string todayTotal;
};

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << c.name;
}

class CrashDuringTheTurn : public DayTurn, public testing::WithParamInterface<CrashCase> {};

TEST_P(CrashDuringTheTurn, RestartClosesTheDayOnceAndLosesNothing) {
    const CrashCase& c = GetParam();
    if (c.notYetSaved)
        block(c.notYetSaved);
    startAt(9, 30, 0);
    endProgram();
    if (c.notYetSaved)
        unblock(c.notYetSaved);

    at(10, 0, 0);
    EXPECT_EQ(startProgram(), "");
    EXPECT_EQ(day->todayTotal(), c.todayTotal);
    EXPECT_EQ(startAt(10, 0, 0), "");
    EXPECT_EQ(stopAt(10, 20, 0), "");
    EXPECT_EQ(closeAt(10, 21, 0), "");
    // The stored day closed once, with its own total; today holds only today's session.
    EXPECT_EQ(allTimeEntriesOnDisk(), std::vector<std::string>{ClosedDayEntry});
    EXPECT_EQ(storedDateOnDisk(), Today);
    EXPECT_EQ(LineList(drive.read("mhf.his")).lineAt(0), "1");
    EXPECT_EQ(LineList(drive.read("mhf.his")).lineAt(1), "0:20:00");
}

INSTANTIATE_TEST_SUITE_P(
    Points, CrashDuringTheTurn,
    testing::Values(CrashCase{"BeforeTheAllTimeHistory", "mhfai.his", "0:00:00"},
                    CrashCase{"AfterTheAllTimeHistory", "mhf.his", "0:00:00"},
                    CrashCase{"AfterTheDayHistory", "mofft.opt", "0:00:00"},
                    // Today's history without a session: its total is line 0, the count.
                    CrashCase{"AfterTheSettings", nullptr, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The all-time history's last entry is the stored day's only when a turn was cut short: a day
// of the same date closed again later (the clock set back) is entered again.
TEST_F(DayTurn, AnEntryOfAnotherDayDoesNotCountAsTheStoredDays) {
    drive.write("mhfai.his", crlf({"1", "14.12.2025  -  3:00:00", ""}));
    startProgram();
    EXPECT_EQ(startAt(9, 30, 0), "");
    EXPECT_EQ(allTimeEntriesOnDisk(),
              (std::vector<std::string>{"14.12.2025  -  3:00:00", ClosedDayEntry}));
}

// An all-time history that cannot be saved keeps the day from closing at all: nothing of it has
// reached the disk, so nothing of it changes in memory either, and a later Start tries again.
TEST_F(DayTurn, AnAllTimeHistoryThatCannotBeSavedLeavesTheDayUnclosed) {
    block("mhfai.his");
    EXPECT_EQ(startAt(9, 30, 0), "Cannot create file \"" + Folder + "mhfai.his\". Is a directory");
    EXPECT_EQ(day->storedDate(), ClosedDay);
    EXPECT_EQ(day->allTimeHistory().lineAt(0), "0");
    EXPECT_EQ(drive.read("mhf.his"), ClosedDayHistory);
    EXPECT_EQ(storedDateOnDisk(), ClosedDay);
    unblock("mhfai.his");
    EXPECT_EQ(startAt(9, 50, 0), "");
    EXPECT_EQ(allTimeEntriesOnDisk(), std::vector<std::string>{ClosedDayEntry});
    EXPECT_EQ(storedDateOnDisk(), Today);
}

// A day history or settings that cannot be saved at the turn: the day has turned (the entry is
// on the disk), and no session of the new day reaches the day history while the settings on the
// disk still hold the closed day; the first save that can finish the turn does, in its order.
struct UnfinishedCase {
    const char* name;
    const char* blocked;
};

void PrintTo(const UnfinishedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnfinishedTurn : public DayTurn, public testing::WithParamInterface<UnfinishedCase> {
protected:
    // What the other of the two files holds meanwhile: the settings wait for the clean day
    // history, and the day history with a session waits for the settings.
    void expectTheClosedDayOnDisk() {
        if (std::string(GetParam().blocked) == "mhf.his") {
            EXPECT_EQ(storedDateOnDisk(), ClosedDay);
        } else {
            EXPECT_EQ(drive.read("mhf.his"), emptyHistory());
        }
    }
};

TEST_P(UnfinishedTurn, IsFinishedInOrderBeforeTheNewDaysSessions) {
    const UnfinishedCase& c = GetParam();
    const std::string refusal = "Cannot create file \"" + Folder + c.blocked + "\". Is a directory";
    block(c.blocked);
    EXPECT_EQ(startAt(9, 30, 0), refusal);
    EXPECT_EQ(allTimeEntriesOnDisk(), std::vector<std::string>{ClosedDayEntry});
    EXPECT_EQ(day->storedDate(), Today);
    EXPECT_EQ(day->todayTotal(), "0:00:00");
    expectTheClosedDayOnDisk();

    // Still blocked at Stop: the session stays in memory only.
    EXPECT_EQ(stopAt(10, 0, 0), refusal);
    EXPECT_EQ(day->sessionCount(), 1);
    EXPECT_EQ(day->todayTotal(), "0:30:00");
    expectTheClosedDayOnDisk();

    // Once the file can be saved again, the close finishes the turn and records the session.
    unblock(c.blocked);
    EXPECT_EQ(closeAt(10, 1, 0), "");
    EXPECT_EQ(storedDateOnDisk(), Today);
    EXPECT_EQ(drive.read("mhf.his").substr(0, 12), crlf({"1", "0:30:00", ""}));
    EXPECT_EQ(allTimeEntriesOnDisk(), std::vector<std::string>{ClosedDayEntry});
}

INSTANTIATE_TEST_SUITE_P(Files, UnfinishedTurn,
                         testing::Values(UnfinishedCase{"DayHistory", "mhf.his"},
                                         UnfinishedCase{"Settings", "mofft.opt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A turn left unfinished by a failing save is finished before the next day is closed: the entry
// of the day between is made only once the files hold that day.
TEST_F(DayTurn, AnUnfinishedTurnIsFinishedBeforeTheNextDayCloses) {
    block("mofft.opt");
    startAt(9, 30, 0);
    EXPECT_EQ(stopAt(10, 0, 0).rfind("Cannot create file", 0), 0u);
    clock.setDate(2026, 12, 16);
    EXPECT_EQ(startAt(9, 0, 0).rfind("Cannot create file", 0), 0u);
    // Nothing of the second closing was made while the first could not be finished.
    EXPECT_EQ(allTimeEntriesOnDisk(), std::vector<std::string>{ClosedDayEntry});
    EXPECT_EQ(day->storedDate(), Today);
    unblock("mofft.opt");
    EXPECT_EQ(startAt(9, 20, 0), "");
    EXPECT_EQ(allTimeEntriesOnDisk(),
              (std::vector<std::string>{ClosedDayEntry, "15.12.2026  -  0:30:00"}));
    EXPECT_EQ(storedDateOnDisk(), "16.12.2026");
}

} // namespace
