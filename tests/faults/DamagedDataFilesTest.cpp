// SPDX-License-Identifier: GPL-3.0-or-later
// The timer started with one data file damaged or out of reach: the exact messages, no crash,
// and nothing lost. A file that could not be taken as data is byte for byte what it was after a
// session and a close; the files that could be read keep their entries.
#include "gui/TimerFixture.h"

#include "gui/QtPrinters.h"
#include "platform/Cp1251.h"

#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace timer;

namespace {

const std::string Folder = "C:\\Program Files\\ZUL\\VAROZ\\";

QString openFailed(const std::string& file, const std::string& reason) {
    return QString::fromStdString("Cannot open file \"" + Folder + file + "\". " + reason + ".");
}
// Why a file is kept as it was: it could not be read, or its content could not be used.
const std::string Unreadable = "It could not be read at start-up and is kept as it was";
const std::string Unusable = "Its content could not be used at start-up and it is kept as it was";
QString kept(const std::string& file, const std::string& reason, const std::string& recovery = "") {
    std::string message = "Cannot create file \"" + Folder + file + "\". " + reason;
    // The box adds no full stop after a closing quote.
    if (!recovery.empty())
        return QString::fromStdString(message + ". What could not be saved is in \"" + Folder +
                                      recovery + "\"");
    return QString::fromStdString(message + ".");
}
// The refusal to close the day names the day history in the form of what went wrong with it.
QString dayNotClosed(const std::string& fault) {
    const std::string form =
        fault == "could not be used" ? "Cannot create file" : "Cannot open file";
    const std::string it = fault == "could not be used" ? "Its content" : "It";
    return QString::fromStdString(form + " \"" + Folder + "mhf.his\". " + it + " " + fault +
                                  " at start-up, so the day is not closed.");
}
QString tooLargeMessage(const std::string& file) {
    return openFailed(file, "Text exceeds memo capacity");
}
QString notInteger(const std::string& line) {
    return "'" + platform::fromCp1251(line) + QStringLiteral("' is not a valid integer value.");
}
// A day history that start-up cannot use: the conversion's message, then the kept file named.
QString unusableDayHistory(const std::string& conversion) {
    return platform::fromCp1251(conversion) + ". " + kept("mhf.his", Unusable);
}
QString unusableDayCount(const std::string& line) {
    return unusableDayHistory("'" + line + "' is not a valid integer value");
}

// The data files before the damage: two sessions today (as many lines as the clean template),
// one past day, the usual settings.
std::string dayHistory() {
    return "2\r\n0:10:00\r\n0:30:00" + LineList::emptyLines(214);
}
std::string allTimeHistory() {
    return "1\r\n13.12.2026  -  5:00:00" + LineList::emptyLines(65);
}

// Bytes no editor would write; line 0 has no line break and no NUL, so it shows whole in a
// message, and the rest has every kind of line break.
const std::string GarbageLine0 = "\x89PNG\x1a\xff\xfe\x01\x7f";
const std::string Garbage = GarbageLine0 + std::string("\r\n\x00\x00\xde\xad\rbe\xef\n\n\r", 13);
const std::string LongLine(5000, 'x');

enum class Damage { Bytes, Directory, NoReadPermission, Locked };

// A file whose leading lines a case expects to have changed; the rest stays as it was.
struct Changed {
    std::string file;
    std::vector<std::string> leadingLines;
};

struct DamageCase {
    std::string name;
    std::string file;
    Damage damage;
    // For Damage::Bytes: the damaged content, made from the file's undamaged content.
    std::function<std::string(const std::string&)> bytes;
    // The stored date in the settings: today, or yesterday so that Start closes the day.
    std::string storedDate;
    std::vector<QString> startupMessages;
    // Start at 10:00, Stop at 10:20, then close; or only close.
    bool session;
    std::vector<QString> laterMessages;
    // Whether the damaged file is kept byte for byte.
    bool kept;
    std::vector<Changed> changed;
    // Recovery files written beside the data files, with their leading lines.
    std::vector<Changed> recovered = {};
};

std::ostream& operator<<(std::ostream& out, const DamageCase& c) {
    return out << c.name;
}

std::string withBreaks(const std::string& text, const std::string& lineBreak) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            result += lineBreak;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string replaceLine0(const std::string& text, const std::string& line0) {
    return line0 + text.substr(text.find("\r\n"));
}

// Another program that saves the file: holds it locked until released.
class SavingCopy {
public:
    explicit SavingCopy(const std::filesystem::path& file) {
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const int fd = ::open(file.c_str(), O_RDWR);
            if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(ready[1], "+", 1) == 1) {
                char c;
                while (::read(hold[0], &c, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char c = 0;
        locked_ = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~SavingCopy() { release(); }
    bool locked() const { return locked_; }
    void release() {
        if (hold_ >= 0)
            ::close(hold_);
        hold_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool locked_ = false;
};

class DamagedDataFile : public TimerFixture, public testing::WithParamInterface<DamageCase> {
protected:
};

TEST_P(DamagedDataFile, IsReportedAndNothingIsLost) {
    const DamageCase& c = GetParam();
    if (c.damage == Damage::NoReadPermission && ::geteuid() == 0)
        GTEST_SKIP() << "running as root, whom file permissions do not stop from reading";

    installDataFiles(c.storedDate);
    drive.write("mhf.his", dayHistory());
    drive.write("mhfai.his", allTimeHistory());
    const auto damaged = drive.installed(c.file);
    std::unique_ptr<SavingCopy> savingCopy;
    switch (c.damage) {
    case Damage::Bytes:
        drive.write(c.file, c.bytes(drive.read(c.file)));
        break;
    case Damage::Directory:
        std::filesystem::remove(damaged);
        std::filesystem::create_directory(damaged);
        break;
    case Damage::NoReadPermission:
        std::filesystem::permissions(damaged, std::filesystem::perms::none);
        break;
    case Damage::Locked:
        savingCopy = std::make_unique<SavingCopy>(damaged);
        ASSERT_TRUE(savingCopy->locked());
        break;
    }
    std::map<std::string, std::string> before;
    for (const char* file : {"mhf.his", "mhfai.his", "mofft.opt"})
        if (!std::filesystem::is_directory(drive.installed(file)))
            before[file] = drive.read(file);

    MainWindow& f = start();
    if (savingCopy)
        savingCopy->release();
    EXPECT_EQ(errors.messages(), c.startupMessages);
    errors.clear();
    if (c.session) {
        clickAt("startButton", 10, 0, 0);
        tickAt(10, 20, 0);
        clickAt("stopButton", 10, 20, 0, 300);
    }
    // A file that could not be used is kept, and never keeps the timer from closing.
    EXPECT_TRUE(f.close());
    EXPECT_EQ(errors.messages(), c.laterMessages);

    if (c.damage == Damage::Directory)
        EXPECT_TRUE(std::filesystem::is_empty(damaged));
    else if (c.damage == Damage::NoReadPermission)
        std::filesystem::permissions(damaged, std::filesystem::perms::owner_all);
    for (const auto& [file, bytes] : before) {
        SCOPED_TRACE(file);
        if (file == c.file && c.kept) {
            EXPECT_TRUE(drive.read(file) == bytes) << "the damaged file was changed";
            continue;
        }
        // Otherwise the file holds what it held, with CR LF breaks, and the expected changes.
        LineList expected(bytes);
        for (const auto& change : c.changed)
            if (change.file == file)
                for (std::size_t i = 0; i < change.leadingLines.size(); ++i)
                    expected.replaceLine(static_cast<long long>(i), change.leadingLines[i]);
        EXPECT_EQ(drive.read(file), expected.text());
    }
    for (const auto& recovery : c.recovered) {
        SCOPED_TRACE(recovery.file);
        const LineList lines(drive.read(recovery.file));
        for (std::size_t i = 0; i < recovery.leadingLines.size(); ++i)
            EXPECT_EQ(lines.lineAt(static_cast<long long>(i)), recovery.leadingLines[i]);
    }
    // Nothing else was left beside the data files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.installed("")),
                            std::filesystem::directory_iterator()),
              static_cast<long>(15 + c.recovered.size()));
}

std::vector<DamageCase> damageCases() {
    const auto bytes = [](std::string content) {
        return [content](const std::string&) { return content; };
    };
    const auto lf = [](const std::string& text) { return withBreaks(text, "\n"); };
    const auto cr = [](const std::string& text) { return withBreaks(text, "\r"); };
    const auto countX = [](const std::string& text) { return replaceLine0(text, "x"); };
    // The count past the two totals, and a last total that is no time.
    const auto countPastTheTotals = [](const std::string& text) { return replaceLine0(text, "5"); };
    const auto totalNotATime = [](const std::string& text) {
        LineList lines(text);
        lines.replaceLine(2, "1 hour");
        return lines.text();
    };
    const auto tooLarge = bytes(std::string(5 * 1024 * 1024, 'a'));
    // Under the capacity as stored, over it were every LF counted as CR LF.
    const auto lfOverHalfTheCapacity = [](const std::string& text) {
        return withBreaks(text, "\n") + std::string(2'200'000, '\n');
    };

    const std::string today = "15.12.2026";
    const std::string yesterday = "14.12.2026";
    // With the day history out of reach, the settings are not read either: Start cannot close
    // the day, and Stop and close cannot save; the close puts the session beside the file.
    const std::string dayRecovery = "mhf.his.2026-12-15-1020.recovered";
    const auto dayHistoryKept = [&](const std::string& reason, const std::string& fault) {
        return std::vector<QString>{dayNotClosed(fault), kept("mhf.his", reason),
                                    kept("mhf.his", reason, dayRecovery)};
    };
    const std::vector<QString> dayHistoryUnreadable =
        dayHistoryKept(Unreadable, "could not be read");
    const std::vector<QString> dayHistoryUnusable = dayHistoryKept(Unusable, "could not be used");
    const std::vector<Changed> sessionRecovered = {{dayRecovery, {"1", "0:20:00"}}};
    // With the count readable but the last total not, the settings are read: on the stored day
    // Start has no day to close, and the session is recorded after the counted ones.
    const std::vector<QString> dayHistoryUnusableToday = {kept("mhf.his", Unusable),
                                                          kept("mhf.his", Unusable, dayRecovery)};
    // With the all-time history out of reach, the first Start puts the closed day beside it and
    // closes the day; the session is the new day's first.
    const std::string closedDayRecovery = "mhfai.his.2026-12-15-1000.recovered";
    const std::vector<QString> allTimeUnreadable = {
        kept("mhfai.his", Unreadable, closedDayRecovery)};
    const std::vector<Changed> dayClosedBesideAllTime = {
        {"mhf.his", {"1", "0:20:00", ""}}, {"mofft.opt", {"opt", "1:00:00", "0:15:00", today}}};
    const std::vector<Changed> closedDayRecovered = {
        {closedDayRecovery, {"14.12.2026  -  0:30:00", ""}}};
    // With the all-time count unusable, Start fails as it finds it; Stop records the session
    // after the stored day's.
    const std::vector<Changed> sessionAfterStoredDay = {
        {"mhf.his", {"3", "0:10:00", "0:30:00", "0:20:00"}}};
    const std::vector<Changed> sessionAfterToday = {
        {"mhf.his", {"3", "0:10:00", "0:30:00", "0:50:00"}}};

    return {
        {"DayHistoryIsAFolder",
         "mhf.his",
         Damage::Directory,
         {},
         today,
         {openFailed("mhf.his", "Is a directory")},
         true,
         dayHistoryUnreadable,
         true,
         {},
         sessionRecovered},
        {"DayHistoryNotReadable",
         "mhf.his",
         Damage::NoReadPermission,
         {},
         today,
         {openFailed("mhf.his", "Permission denied")},
         true,
         dayHistoryUnreadable,
         true,
         {},
         sessionRecovered},
        {"DayHistoryLockedBySavingCopy",
         "mhf.his",
         Damage::Locked,
         {},
         today,
         {openFailed("mhf.his", "Resource temporarily unavailable")},
         true,
         dayHistoryUnreadable,
         true,
         {},
         sessionRecovered},
        {"DayHistoryEmpty",
         "mhf.his",
         Damage::Bytes,
         bytes(""),
         today,
         {unusableDayCount("")},
         true,
         dayHistoryUnusable,
         true,
         {},
         sessionRecovered},
        {"DayHistoryBinaryGarbage",
         "mhf.his",
         Damage::Bytes,
         bytes(Garbage),
         today,
         {unusableDayCount(GarbageLine0)},
         true,
         dayHistoryUnusable,
         true,
         {},
         sessionRecovered},
        {"DayHistoryOneLongLine",
         "mhf.his",
         Damage::Bytes,
         bytes(LongLine),
         today,
         {unusableDayCount(std::string(4096, 'x'))},
         true,
         dayHistoryUnusable,
         true,
         {},
         sessionRecovered},
        {"DayHistoryCountNotAnInteger",
         "mhf.his",
         Damage::Bytes,
         countX,
         today,
         {unusableDayCount("x")},
         true,
         dayHistoryUnusable,
         true,
         {},
         sessionRecovered},
        {"DayHistoryCountPastItsTotals",
         "mhf.his",
         Damage::Bytes,
         countPastTheTotals,
         today,
         {unusableDayHistory("'' is not a valid time")},
         true,
         dayHistoryUnusableToday,
         true,
         {},
         {{dayRecovery, {"6", "0:10:00", "0:30:00", "", "", "", "0:20:00", ""}}}},
        {"DayHistoryLastTotalNotATime",
         "mhf.his",
         Damage::Bytes,
         totalNotATime,
         today,
         {unusableDayHistory("'1 hour' is not a valid time")},
         true,
         dayHistoryUnusableToday,
         true,
         {},
         {{dayRecovery, {"3", "0:10:00", "1 hour", "0:20:00", ""}}}},
        // On a later day the closing is refused as for any damage: the stored day stays.
        {"DayHistoryLastTotalNotATimeOnALaterDay",
         "mhf.his",
         Damage::Bytes,
         totalNotATime,
         yesterday,
         {unusableDayHistory("'1 hour' is not a valid time")},
         true,
         dayHistoryUnusable,
         true,
         {},
         {{dayRecovery, {"3", "0:10:00", "1 hour", "0:20:00", ""}}}},
        {"DayHistoryOverCapacity",
         "mhf.his",
         Damage::Bytes,
         tooLarge,
         today,
         {tooLargeMessage("mhf.his")},
         true,
         dayHistoryUnreadable,
         true,
         {},
         sessionRecovered},
        {"AllTimeHistoryLfBreaksOverHalfTheCapacity",
         "mhfai.his",
         Damage::Bytes,
         lfOverHalfTheCapacity,
         today,
         {},
         true,
         {},
         true,
         sessionAfterToday},
        {"DayHistoryLfBreaks",
         "mhf.his",
         Damage::Bytes,
         lf,
         today,
         {},
         true,
         {},
         false,
         sessionAfterToday},
        {"DayHistoryCrBreaks",
         "mhf.his",
         Damage::Bytes,
         cr,
         today,
         {},
         true,
         {},
         false,
         sessionAfterToday},

        {"SettingsAreAFolder",
         "mofft.opt",
         Damage::Directory,
         {},
         today,
         {openFailed("mofft.opt", "Is a directory")},
         false,
         {kept("mofft.opt", Unreadable)},
         true,
         {}},
        {"SettingsLockedBySavingCopy",
         "mofft.opt",
         Damage::Locked,
         {},
         today,
         {openFailed("mofft.opt", "Resource temporarily unavailable")},
         false,
         {kept("mofft.opt", Unreadable)},
         true,
         {}},
        {"SettingsOverCapacity",
         "mofft.opt",
         Damage::Bytes,
         tooLarge,
         today,
         {tooLargeMessage("mofft.opt")},
         false,
         {kept("mofft.opt", Unreadable)},
         true,
         {}},
        {"SettingsEmpty", "mofft.opt", Damage::Bytes, bytes(""), today, {}, false, {}, false, {}},
        {"SettingsBinaryGarbage",
         "mofft.opt",
         Damage::Bytes,
         bytes(Garbage),
         today,
         {},
         false,
         {},
         false,
         {}},
        {"SettingsOneLongLine",
         "mofft.opt",
         Damage::Bytes,
         bytes(LongLine),
         today,
         {},
         false,
         {},
         false,
         {}},
        {"SettingsLfBreaks", "mofft.opt", Damage::Bytes, lf, today, {}, false, {}, false, {}},

        {"AllTimeHistoryIsAFolder",
         "mhfai.his",
         Damage::Directory,
         {},
         yesterday,
         {openFailed("mhfai.his", "Is a directory")},
         true,
         allTimeUnreadable,
         true,
         dayClosedBesideAllTime,
         closedDayRecovered},
        {"AllTimeHistoryLockedBySavingCopy",
         "mhfai.his",
         Damage::Locked,
         {},
         yesterday,
         {openFailed("mhfai.his", "Resource temporarily unavailable")},
         true,
         allTimeUnreadable,
         true,
         dayClosedBesideAllTime,
         closedDayRecovered},
        {"AllTimeHistoryOverCapacity",
         "mhfai.his",
         Damage::Bytes,
         tooLarge,
         yesterday,
         {tooLargeMessage("mhfai.his")},
         true,
         allTimeUnreadable,
         true,
         dayClosedBesideAllTime,
         closedDayRecovered},
        {"AllTimeHistoryEmpty",
         "mhfai.his",
         Damage::Bytes,
         bytes(""),
         yesterday,
         {},
         true,
         {notInteger("")},
         true,
         sessionAfterStoredDay},
        {"AllTimeHistoryBinaryGarbage",
         "mhfai.his",
         Damage::Bytes,
         bytes(Garbage),
         yesterday,
         {},
         true,
         {notInteger(GarbageLine0)},
         true,
         sessionAfterStoredDay},
        {"AllTimeHistoryCountNotAnInteger",
         "mhfai.his",
         Damage::Bytes,
         countX,
         yesterday,
         {},
         true,
         {notInteger("x")},
         true,
         sessionAfterStoredDay},
        {"AllTimeHistoryLfBreaks",
         "mhfai.his",
         Damage::Bytes,
         lf,
         yesterday,
         {},
         true,
         {},
         false,
         {{"mhf.his", {"1", "0:20:00", ""}},
          {"mhfai.his", {"2", "13.12.2026  -  5:00:00", "14.12.2026  -  0:30:00"}},
          {"mofft.opt", {"opt", "1:00:00", "0:15:00", "15.12.2026"}}}},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedDataFile, testing::ValuesIn(damageCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
