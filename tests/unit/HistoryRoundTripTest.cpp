// SPDX-License-Identifier: GPL-3.0-or-later
// What the timer writes into the all-time history is what the report reads from it: a real work
// day goes through its sessions on a temporary drive C:, the first Start of a later day closes
// it, and the report reads the files the timer left.
#include "report/core/History.h"
#include "support/DayFiles.h"
#include "support/TestSupport.h"
#include "timer/core/WorkDay.h"

#include <QDate>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace timer;

namespace report {

// Readable failures: "2026-12-15 28815".
void PrintTo(const DayTotal& day, std::ostream* out) {
    *out << day.date.toString(Qt::ISODate).toStdString() << ' ' << day.seconds;
}

} // namespace report

namespace {

using testing_support::crlf;

// The day the sessions begin on, which the settings hold as the stored date.
const QDate StoredDay(2026, 12, 15);

// A moment on the clock: days after the stored day, then the time of day.
struct Moment {
    int daysLater;
    int hour;
    int minute;
    int second;
};

struct Session {
    Moment start;
    Moment stop;
};

struct Dated {
    QDate date;
    long long seconds;
};

struct RoundTripCase {
    const char* name;
    // The files as the day begins; empty: as the installation lays them out.
    std::string dayHistory;
    std::string allTimeHistory;
    std::vector<Session> sessions;
    // The day's total as the timer shows it when the day closes.
    std::string todayTotal;
    // The line the closing writes.
    std::string entry;
    // What the report reads up to the closed day: the entries the history held before and the
    // closed day, when its total can be read.
    std::vector<Dated> days;
    int skippedLines;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

std::string dateText(QDate date) {
    return date.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

class HistoryRoundTrip : public testing::TestWithParam<RoundTripCase> {
protected:
    void setClock(const Moment& at) {
        const QDate date = StoredDay.addDays(at.daysLater);
        clock.setDate(date.year(), date.month(), date.day());
        clock.setTime(at.hour, at.minute, at.second);
    }

    // Starts the timer as the program does: the day, then the all-time history.
    void load(const RoundTripCase& c) {
        testing_support::installDataFiles(drive, dateText(StoredDay));
        if (!c.dayHistory.empty())
            drive.write("mhf.his", c.dayHistory);
        if (!c.allTimeHistory.empty())
            drive.write("mhfai.his", c.allTimeHistory);
        day.load();
        day.loadAllTimeHistory();
    }

    // A session as the window drives it: Start, the ticks up to the stop, Stop.
    void work(const Session& session) {
        setClock(session.start);
        day.start();
        setClock(session.stop);
        day.tick();
        day.stop();
    }

    testing_support::TempDriveC drive;
    testing_support::FixedClock clock{{2026, 12, 15, 8, 0, 0, 0}};
    WorkDay day;
};

TEST_P(HistoryRoundTrip, TheReportReadsTheDayTheTimerClosed) {
    const RoundTripCase& c = GetParam();
    load(c);
    for (const Session& session : c.sessions)
        work(session);
    ASSERT_EQ(day.todayTotal(), c.todayTotal);

    setClock({2, 9, 0, 0});
    day.start();
    const std::string count = day.allTimeHistory().lineAt(0);
    EXPECT_EQ(day.allTimeHistory().lineAt(std::stoll(count)), c.entry);

    // While the timer runs after the closing: the settings file holds the later day, as does
    // the day history, which is no part of this comparison.
    const report::History history = report::parseHistory(report::readHistoryFiles());
    EXPECT_TRUE(history.problems.isEmpty()) << history.problems.join(u'\n').toStdString();
    std::vector<report::DayTotal> upToTheClosedDay;
    for (const report::DayTotal& total : history.days)
        if (total.date <= StoredDay)
            upToTheClosedDay.push_back(total);
    std::vector<report::DayTotal> expected;
    for (const Dated& item : c.days)
        expected.push_back({item.date, item.seconds});
    EXPECT_EQ(upToTheClosedDay, expected);
    EXPECT_EQ(history.skippedLines, c.skippedLines);
}

long long seconds(int h, int m = 0, int s = 0) {
    return h * 3600LL + m * 60LL + s;
}

INSTANTIATE_TEST_SUITE_P(
    Days, HistoryRoundTrip,
    testing::Values(
        RoundTripCase{"SessionsOfOneDay",
                      "",
                      "",
                      {{{0, 9, 0, 0}, {0, 12, 30, 15}}, {{0, 13, 15, 0}, {0, 17, 45, 0}}},
                      "8:00:15",
                      "15.12.2026  -  8:00:15",
                      {{StoredDay, seconds(8, 0, 15)}},
                      0},
        // Without a session the day's total is the day history's line 0, the bare count "0".
        RoundTripCase{
            "DayWithoutSessions", "", "", {}, "0", "15.12.2026  -  0", {{StoredDay, 0}}, 0},
        // A session over midnight whose tick at the end of the day never came counts up to
        // the end of its day, and a total past 24 hours (here on a restored day) drops whole
        // days as every time text does: the timer shows "0:09:59", writes it, and the report
        // reads just that.
        RoundTripCase{"TotalPastTwentyFourHours",
                      crlf({"1", "22:00:00", "", ""}),
                      "",
                      {{{0, 8, 0, 0}, {0, 10, 0, 0}}, {{0, 23, 50, 0}, {1, 0, 0, 10}}},
                      "0:09:59",
                      "15.12.2026  -  0:09:59",
                      {{StoredDay, seconds(0, 9, 59)}},
                      0},
        // A damaged line earlier in the history is skipped; the new entry still reads.
        RoundTripCase{"DamagedLineBefore",
                      "",
                      crlf({"2", "13.12.2026  -  6:00:00", "14.12.2026 -- 7:00:00", "", ""}),
                      {{{0, 9, 0, 0}, {0, 11, 0, 0}}},
                      "2:00:00",
                      "15.12.2026  -  2:00:00",
                      {{QDate(2026, 12, 13), seconds(6)}, {StoredDay, seconds(2)}},
                      1},
        // Line 0 counts one entry and another stands past the count: the closing writes the line
        // after the counted one, and the report reads all three.
        RoundTripCase{"EntryPastTheCount",
                      "",
                      crlf({"1", "12.12.2026  -  5:00:00", "", "13.12.2026  -  4:00:00", ""}),
                      {{{0, 10, 0, 0}, {0, 10, 30, 0}}},
                      "0:30:00",
                      "15.12.2026  -  0:30:00",
                      {{QDate(2026, 12, 12), seconds(5)},
                       {QDate(2026, 12, 13), seconds(4)},
                       {StoredDay, seconds(0, 30)}},
                      0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
