// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/core/CommandLine.h"
#include "report/core/CsvTable.h"
#include "report/core/ExportFile.h"
#include "report/core/History.h"
#include "report/core/Summary.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace report {

// Readable failures: "2026-12-14 28800".
void PrintTo(const DayTotal& day, std::ostream* out) {
    *out << day.date.toString(Qt::ISODate).toStdString() << ' ' << day.seconds;
}

// Has to stay in namespace report: googletest finds PrintTo by the namespace of the argument's
// type. The date shown is the first day of the period, so a week and a day can print alike.
void PrintTo(const PeriodTotal& period, std::ostream* out) {
    *out << period.start.toString(Qt::ISODate).toStdString() << ' ' << period.seconds;
}

} // namespace report

namespace {

using namespace report;
using testing_support::crlf;
using testing_support::TempDriveC;

// Takes the ISO form only. Other text gives an invalid QDate, with no failure reported here, so a
// mistyped date shows up later as a comparison that does not match.
QDate day(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Gives seconds, computed as long long from the first product on. hours(6, 55, 5) is 21600 + 3300
// + 5 = 24905. Minutes and seconds are not checked against 60.
long long hours(int h, int m = 0, int s = 0) {
    return h * 3600LL + m * 60LL + s;
}

// Literal form of a total, so that the case tables can be plain braces. It serves for days, for
// weeks and months by their first day, and for the longest day.
struct Dated {
    const char* date;
    long long seconds;
};

// Keeps the order of the list. The vectors are compared element by element, so expected days must
// be listed in the order the program returns them, oldest first in these tables.
std::vector<DayTotal> dayTotals(const std::vector<Dated>& list) {
    std::vector<DayTotal> days;
    for (const Dated& item : list)
        days.push_back({day(item.date), item.seconds});
    return days;
}

// The date of each item is the start of its period: "2026-12-14" among the weeks means the week
// from that Monday on, "2026-12-01" among the months the whole of December.
std::vector<PeriodTotal> periodTotals(const std::vector<Dated>& list) {
    std::vector<PeriodTotal> periods;
    for (const Dated& item : list)
        periods.push_back({day(item.date), item.seconds});
    return periods;
}

// The date goes in unchecked as the fourth line, which lets a case install an impossible one such
// as 31.02.2026. The other lines are the same in every test.
std::string settingsWith(const char* storedDate) {
    return crlf({"opt", "1:00:00", "0:15:00", storedDate, "8:00:00", "13:00:00", "19:00:00", ""});
}

// Writes the three files as the timer would leave them; the day history last written on
// dayHistoryWritten (a local date), or now.
void install(const TempDriveC& drive, const std::string& allTime, const std::string& dayHistory,
             const char* storedDate, const char* dayHistoryWritten = nullptr) {
    drive.write("mhfai.his", allTime);
    drive.write("mhf.his", dayHistory);
    drive.write("mofft.opt", settingsWith(storedDate));
    // Without a date the file keeps the modification time it got from being written just now.
    if (dayHistoryWritten) {
        // QFile sets a file time only on an open file. ReadWrite leaves the content as it is,
        // where WriteOnly alone would truncate the history just written.
        QFile file(QString::fromStdString(drive.installed("mhf.his").string()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Noon is far from midnight, so the local date of the file is plainly the one given. An
        // ASSERT leaves only this function, not the test that called it, and needs the function to
        // return void.
        ASSERT_TRUE(file.setFileTime(QDateTime(day(dayHistoryWritten), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
    }
}

// One installed history with the values expected from it. The name becomes part of the test's
// name, so it must be unique and made of letters, digits and underscores.
struct ReportCase {
    const char* name;
    std::string allTime;
    // The first line is a count, and the lines after it are running totals, not parts to add:
    // 3:00:00 followed by 5:15:00 gives a day of 5:15:00, not of 8:15:00.
    std::string dayHistory;
    // Written day first, as the settings file has it, while the other dates of a case are ISO. It
    // is the day that the day history normally belongs to.
    const char* storedDate;
    const char* dayHistoryWritten;
    const char* from;
    const char* to;
    // The whole history read, then what the range sums to.
    std::vector<Dated> days;
    // Counted over both history files together and independent of the range. Blank lines do not
    // count.
    int skippedLines;
    // A week keeps its Monday as its start even if the range begins later: a range from 2026-12-15
    // still gives a week of 2026-12-14, holding only the days inside the range.
    std::vector<Dated> weeks;
    std::vector<Dated> months;
    // Days with 0 seconds are not working days. In WellFormed 20:45:15 is spread over three days,
    // not four: 74715 / 3 = 24905 seconds, or 6:55:05.
    long long average;
    // Empty when no day in the range has work, even if a day with 0 seconds is there.
    std::optional<Dated> longest;
};

// Without this googletest would print the bytes of the struct in place of the case's name.
void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << c.name;
}

// Holds no state; each test makes its own drive. The plain TESTs below may use the same suite name
// because the instantiated suite is called Histories/HistoryReport, and googletest does not allow
// two fixture classes in one suite.
class HistoryReport : public testing::TestWithParam<ReportCase> {};

TEST_P(HistoryReport, ReadsEveryUsableLineAndSumsTheRange) {
    const ReportCase& c = GetParam();
    // loadHistory() takes no path, so the drive must be set up before it is called and stay alive
    // while it reads.
    TempDriveC drive;
    install(drive, c.allTime, c.dayHistory, c.storedDate, c.dayHistoryWritten);

    const History history = loadHistory();
    // Damaged lines are counted as skipped and are not problems. A problem stands for a file that
    // could not be read.
    EXPECT_TRUE(history.problems.isEmpty()) << history.problems.join(u'\n').toStdString();
    EXPECT_EQ(history.days, dayTotals(c.days));
    EXPECT_EQ(history.skippedLines, c.skippedLines);

    // The range is applied here and not while loading, which is why the days above are compared
    // whole even where the range is shorter.
    const Summary summary = summarize(history.days, {day(c.from), day(c.to)});
    EXPECT_EQ(summary.weeks, periodTotals(c.weeks));
    EXPECT_EQ(summary.months, periodTotals(c.months));
    EXPECT_EQ(summary.averagePerWorkingDay, c.average);
    if (c.longest) {
        // Must be fatal, since the next line dereferences the optional.
        ASSERT_TRUE(summary.longestDay);
        EXPECT_EQ(*summary.longestDay, (DayTotal{day(c.longest->date), c.longest->seconds}));
    } else {
        EXPECT_FALSE(summary.longestDay);
    }
}

// In DamagedLines five lines are skipped: a date without a duration, 32.12., "garbage", 25:00:00
// and "zwei". The line of blanks is passed over uncounted, and "17.12.2026 - 2:00:00" is read
// despite its single blanks. The remaining 8:00, 2:00 and 2:30 make 12:30, or 4:10 for each of
// three days. In AcrossMonthEnd the week of 30.11. holds 7 + 4 + 2 = 13 hours, while November has
// 6 + 7 = 13 and December 4 + 2 = 6.
INSTANTIATE_TEST_SUITE_P(
    Histories, HistoryReport,
    testing::Values(
        ReportCase{"WellFormed",
                   crlf({"3", "14.12.2026  -  8:00:00", "15.12.2026  -  7:30:15",
                         "16.12.2026  -  0", "", ""}),
                   crlf({"2", "3:00:00", "5:15:00", "", ""}),
                   "17.12.2026",
                   nullptr,
                   "2026-12-14",
                   "2026-12-20",
                   {{"2026-12-14", hours(8)},
                    {"2026-12-15", hours(7, 30, 15)},
                    {"2026-12-16", 0},
                    {"2026-12-17", hours(5, 15)}},
                   0,
                   {{"2026-12-14", hours(20, 45, 15)}},
                   {{"2026-12-01", hours(20, 45, 15)}},
                   hours(6, 55, 5),
                   Dated{"2026-12-14", hours(8)}},
        // The same history, a range that leaves the first and the last day out.
        ReportCase{"RangeLeavesOthersOut",
                   crlf({"3", "14.12.2026  -  8:00:00", "15.12.2026  -  7:30:15",
                         "16.12.2026  -  0", "", ""}),
                   crlf({"2", "3:00:00", "5:15:00", "", ""}),
                   "17.12.2026",
                   nullptr,
                   "2026-12-15",
                   "2026-12-16",
                   {{"2026-12-14", hours(8)},
                    {"2026-12-15", hours(7, 30, 15)},
                    {"2026-12-16", 0},
                    {"2026-12-17", hours(5, 15)}},
                   0,
                   {{"2026-12-14", hours(7, 30, 15)}},
                   {{"2026-12-01", hours(7, 30, 15)}},
                   hours(7, 30, 15),
                   Dated{"2026-12-15", hours(7, 30, 15)}},
        ReportCase{
            "DamagedLines",
            crlf({"6", "14.12.2026  -  8:00:00", "15.12.2026  -  ", "32.12.2026  -  1:00:00",
                  "garbage", "16.12.2026  -  25:00:00", "   ", "17.12.2026 - 2:00:00"}),
            crlf({"3", "1:00:00", "zwei", "2:30:00", ""}),
            "18.12.2026",
            nullptr,
            "2026-12-14",
            "2026-12-20",
            {{"2026-12-14", hours(8)}, {"2026-12-17", hours(2)}, {"2026-12-18", hours(2, 30)}},
            5,
            {{"2026-12-14", hours(12, 30)}},
            {{"2026-12-01", hours(12, 30)}},
            hours(4, 10),
            Dated{"2026-12-14", hours(8)}},
        ReportCase{"EmptyAllTimeHistory",
                   "",
                   crlf({"0", "", ""}),
                   "15.12.2026",
                   nullptr,
                   "2026-12-14",
                   "2026-12-20",
                   {{"2026-12-15", 0}},
                   0,
                   {{"2026-12-14", 0}},
                   {{"2026-12-01", 0}},
                   0,
                   std::nullopt},
        // Line 0 counts one entry and the file has no spare line: all three are read.
        ReportCase{"EntriesPastTheCount",
                   crlf({"1", "14.12.2026  -  1:00:00", "15.12.2026  -  2:00:00",
                         "16.12.2026  -  3:00:00"}),
                   "0",
                   "17.12.2026",
                   nullptr,
                   "2026-12-14",
                   "2026-12-20",
                   {{"2026-12-14", hours(1)},
                    {"2026-12-15", hours(2)},
                    {"2026-12-16", hours(3)},
                    {"2026-12-17", 0}},
                   0,
                   {{"2026-12-14", hours(6)}},
                   {{"2026-12-01", hours(6)}},
                   hours(2),
                   Dated{"2026-12-16", hours(3)}},
        ReportCase{"AcrossMonthEnd",
                   crlf({"3", "27.11.2026  -  6:00:00", "30.11.2026  -  7:00:00",
                         "01.12.2026  -  4:00:00", ""}),
                   crlf({"1", "2:00:00", ""}),
                   "02.12.2026",
                   nullptr,
                   "2026-11-01",
                   "2026-12-31",
                   {{"2026-11-27", hours(6)},
                    {"2026-11-30", hours(7)},
                    {"2026-12-01", hours(4)},
                    {"2026-12-02", hours(2)}},
                   0,
                   {{"2026-11-23", hours(6)}, {"2026-11-30", hours(13)}},
                   {{"2026-11-01", hours(13)}, {"2026-12-01", hours(6)}},
                   hours(4, 45),
                   Dated{"2026-11-30", hours(7)}},
        // 31.12.2026 and 01.01.2027 are in ISO week 53 of 2026, which starts on 28.12.2026.
        ReportCase{"AcrossYearEnd",
                   crlf({"3", "31.12.2026  -  5:00:00", "01.01.2027  -  3:00:00",
                         "04.01.2027  -  8:00:00", ""}),
                   crlf({"1", "1:00:00", ""}),
                   "05.01.2027",
                   nullptr,
                   "2026-12-01",
                   "2027-01-31",
                   {{"2026-12-31", hours(5)},
                    {"2027-01-01", hours(3)},
                    {"2027-01-04", hours(8)},
                    {"2027-01-05", hours(1)}},
                   0,
                   {{"2026-12-28", hours(8)}, {"2027-01-04", hours(9)}},
                   {{"2026-12-01", hours(5)}, {"2027-01-01", hours(12)}},
                   hours(4, 15),
                   Dated{"2027-01-04", hours(8)}},
        // The timer closed 16.12 into the all-time history and has not written its new stored
        // date yet: the day history is the work of the day it was written on.
        ReportCase{"StoredDayAlreadyClosed",
                   crlf({"2", "15.12.2026  -  6:00:00", "16.12.2026  -  7:00:00", ""}),
                   crlf({"1", "2:00:00", ""}),
                   "16.12.2026",
                   "2026-12-17",
                   "2026-12-14",
                   "2026-12-20",
                   {{"2026-12-15", hours(6)}, {"2026-12-16", hours(7)}, {"2026-12-17", hours(2)}},
                   0,
                   {{"2026-12-14", hours(15)}},
                   {{"2026-12-01", hours(15)}},
                   hours(5),
                   Dated{"2026-12-16", hours(7)}},
        // Closed, and the day history is not younger than the closed day: it cannot be placed
        // without counting work twice, so it is left out.
        ReportCase{"StoredDayClosedNothingLater",
                   crlf({"2", "15.12.2026  -  6:00:00", "16.12.2026  -  7:00:00", ""}),
                   crlf({"1", "2:00:00", ""}),
                   "16.12.2026",
                   "2026-12-16",
                   "2026-12-14",
                   "2026-12-20",
                   {{"2026-12-15", hours(6)}, {"2026-12-16", hours(7)}},
                   0,
                   {{"2026-12-14", hours(13)}},
                   {{"2026-12-01", hours(13)}},
                   hours(6, 30),
                   Dated{"2026-12-16", hours(7)}},
        // Two rollovers with one stored date closed two different day histories.
        ReportCase{"SameDateTwice",
                   crlf({"2", "14.12.2026  -  3:00:00", "14.12.2026  -  2:00:00", ""}),
                   crlf({"0", ""}),
                   "15.12.2026",
                   nullptr,
                   "2026-12-14",
                   "2026-12-20",
                   {{"2026-12-14", hours(5)}, {"2026-12-15", 0}},
                   0,
                   {{"2026-12-14", hours(5)}},
                   {{"2026-12-01", hours(5)}},
                   hours(5),
                   Dated{"2026-12-14", hours(5)}},
        // Without a stored date the day history belongs nowhere; only the date line counts.
        ReportCase{"StoredDateDamaged",
                   crlf({"1", "14.12.2026  -  3:00:00", ""}),
                   crlf({"1", "bad", ""}),
                   "31.02.2026",
                   nullptr,
                   "2026-12-14",
                   "2026-12-20",
                   {{"2026-12-14", hours(3)}},
                   1,
                   {{"2026-12-14", hours(3)}},
                   {{"2026-12-01", hours(3)}},
                   hours(3),
                   Dated{"2026-12-14", hours(3)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryReport, UnreadableFileIsNamedAndTheOthersStillCount) {
    TempDriveC drive;
    install(drive, "", crlf({"1", "4:00:00", ""}), "15.12.2026");
    // Removed after install() has written it, so that only this file is absent and the day history
    // and settings can still be read.
    std::filesystem::remove(drive.installed("mhfai.his"));

    const History history = loadHistory();
    ASSERT_EQ(history.problems.size(), 1);
    // The message names the file by its Windows path, not by its place on the temporary drive.
    // What follows the path is not compared.
    EXPECT_TRUE(history.problems[0].startsWith(
        QStringLiteral("Cannot open file \"C:\\Program Files\\ZUL\\VAROZ\\mhfai.his\". ")))
        << history.problems[0].toStdString();
    EXPECT_EQ(history.days, dayTotals({{"2026-12-15", hours(4)}}));
}

// Thirty days ending on 2026-12-20 begin on 2026-11-21. The days just outside, 11-20 and 12-21,
// have work too, so a window one day off changes the sum checked at the end.
TEST(HistoryReport, ChartDaysEndAtTheLastDayAndFillGapsWithZero) {
    const auto days = dayTotals({{"2026-11-20", hours(1)},
                                 {"2026-11-21", hours(2)},
                                 {"2026-12-01", hours(3)},
                                 {"2026-12-20", hours(4)},
                                 {"2026-12-21", hours(5)}});
    const auto chart = dailyTotals(days, day("2026-12-20"), 30);
    // Fatal, because the fixed index below would otherwise reach past a shorter chart.
    ASSERT_EQ(chart.size(), 30u);
    for (std::size_t i = 0; i < chart.size(); ++i)
        EXPECT_EQ(chart[i].date, day("2026-11-21").addDays(static_cast<qint64>(i)));
    EXPECT_EQ(chart.front().seconds, hours(2));
    // Ten days after 2026-11-21 is 2026-12-01.
    EXPECT_EQ(chart[10].seconds, hours(3));
    EXPECT_EQ(chart.back().seconds, hours(4));
    long long sum = 0;
    for (const DayTotal& total : chart)
        sum += total.seconds;
    // 2 + 3 + 4 hours. The three days checked above already account for it, so the filled days add
    // nothing.
    EXPECT_EQ(sum, hours(9));
}

TEST(CsvTable, WrittenWholeAndReadBack) {
    TempDriveC drive;
    install(drive, crlf({"2", "14.12.2026  -  8:00:00", "15.12.2026  -  0:00:07", ""}),
            crlf({"1", "23:59:59", ""}), "16.12.2026");
    const History history = loadHistory();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("days.csv"));
    {
        // The old file is longer than the new table, so any part of it left in place would show
        // when reading back. The enclosing block closes it before the save.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }

    // The range drops 14.12. and runs past the last day of the history; the days after 16.12. get
    // no row.
    saveAtomically(path, csvTable(daysIn(history.days, {day("2026-12-15"), day("2026-12-31")})));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("date,seconds,duration\r\n"
                                         "2026-12-15,7,0:00:07\r\n"
                                         "2026-12-16,86399,23:59:59\r\n"));
    // Hidden files are listed as well, so a leftover temporary file would be noticed even if its
    // name begins with a dot.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("days.csv")});
}

TEST(CsvTable, UnwritablePathIsNamedAndLeavesNothing) {
    QTemporaryDir folder;
    const QString inMissingFolder = folder.filePath(QStringLiteral("missing/days.csv"));
    const QString aFolder = folder.filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken")));
    // Two ways to fail: the folder to write into does not exist, or the path itself is taken by a
    // folder.
    for (const QString& path : {inMissingFolder, aFolder}) {
        try {
            saveAtomically(path, "date,seconds,duration\r\n");
            // Not fatal, so the second path is tried even if the first one was wrongly saved.
            ADD_FAILURE() << "saved to " << path.toStdString();
        } catch (const ExportError& error) {
            EXPECT_TRUE(
                error.message().startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(path)))
                << error.message().toStdString();
        }
    }
    EXPECT_TRUE(QFileInfo(aFolder).isDir());
    // Nothing but the folder made above may be there: the missing folder was not created on the
    // way, and no temporary file stayed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken")});
}

// Hours are neither padded nor turned into days, minutes and seconds have two digits: 149405
// seconds are 41:30:05.
TEST(DurationText, HoursGoPastADay) {
    EXPECT_EQ(durationText(0), QStringLiteral("0:00:00"));
    EXPECT_EQ(durationText(hours(8, 5, 9)), QStringLiteral("8:05:09"));
    EXPECT_EQ(durationText(hours(41, 30, 5)), QStringLiteral("41:30:05"));
}

TEST(CommandLineDates, TwoWrittenFormsOnly) {
    EXPECT_EQ(parseDate(QStringLiteral("2026-12-20")), day("2026-12-20"));
    EXPECT_EQ(parseDate(QStringLiteral("20.12.2026")), day("2026-12-20"));
    // In turn: no text, a day that does not exist, another separator, a character after a full
    // date, a year of two digits, and a word.
    for (const char* text : {"", "2026-02-30", "20/12/2026", "2026-12-20x", "20.12.26", "today"})
        EXPECT_FALSE(parseDate(QString::fromLatin1(text))) << text;
}

TEST(CommandLineDates, RangeTheWrongWayRoundIsRefused) {
    // Used for both parses, so the second one also shows that a refused command line does not
    // spoil the next.
    CommandLine commandLine;
    EXPECT_FALSE(commandLine.parse({QStringLiteral("varoz-report"), QStringLiteral("--from"),
                                    QStringLiteral("2026-12-20"), QStringLiteral("--to"),
                                    QStringLiteral("19.12.2026")}));
    // Each date is quoted as it was typed, though the two are in different forms and are compared
    // as dates.
    EXPECT_EQ(commandLine.errorText(),
              QStringLiteral("--from 2026-12-20 is after --to 19.12.2026."));
    // --to is accepted without --from.
    EXPECT_TRUE(commandLine.parse({QStringLiteral("varoz-report"), QStringLiteral("--csv"),
                                   QStringLiteral("a.csv"), QStringLiteral("--to"),
                                   QStringLiteral("2026-12-20")}));
    EXPECT_EQ(commandLine.options().csvPath, QStringLiteral("a.csv"));
    EXPECT_EQ(commandLine.options().to, day("2026-12-20"));
    // A CSV path alone asks for no images.
    EXPECT_FALSE(commandLine.options().needsImages());
}

} // namespace
