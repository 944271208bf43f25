// SPDX-License-Identifier: GPL-3.0-or-later
// The report's exports where the file system or the history is hostile: links that another user
// planted in a shared folder, devices and named pipes as targets, standard output, and totals
// far beyond a day that once made the chart grow with the history instead of with the picture.
#include "report/core/ExportFile.h"
#include "report/export/DayChart.h"
#include "support/ChartDays.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::crlf;
using testing_support::readHost;
using testing_support::TempDriveC;
using testing_support::thirtyDays;
using testing_support::writeHost;
using namespace report;

// A user id that is not the test's: nobody.
constexpr uid_t OtherUser = 65534;
const QByteArray Csv = "date,seconds,duration\r\n2026-12-15,28800,8:00:00\r\n";

// The message of the export's failure; empty when it wrote.
QString exportFailure(const fs::path& path, const QByteArray& bytes = Csv) {
    try {
        saveAtomically(QString::fromStdString(path.string()), bytes);
        return {};
    } catch (const ExportError& error) {
        return error.message();
    }
}

QString refusal(const char* verb, const fs::path& path, const char* reason) {
    return QStringLiteral("Cannot %1 file \"%2\". %3")
        .arg(QString::fromLatin1(verb), QString::fromStdString(path.string()),
             QString::fromLatin1(reason));
}

// A folder of the test's own with a shared folder in it (sticky and writable by everyone, as
// /tmp) and a home folder holding a file worth protecting.
class ExportFolders {
public:
    ExportFolders() {
        root_ = fs::path(folder_.path().toStdString());
        fs::create_directory(shared());
        fs::permissions(shared(), fs::perms::all | fs::perms::sticky_bit);
        fs::create_directory(home());
        writeHost(victim(), "export PATH=/usr/bin\n");
    }
    fs::path shared() const { return root_ / "shared"; }
    fs::path home() const { return root_ / "home"; }
    fs::path victim() const { return home() / ".bashrc"; }

private:
    QTemporaryDir folder_;
    fs::path root_;
};

// Where an export is aimed, what it gives, and what it must leave alone.
struct TargetCase {
    const char* name;
    // Lays out the case; the path to export to.
    std::function<fs::path(const ExportFolders& folders)> make;
    // The reason of the refusal ("Cannot create file ..."); empty when the export is written.
    const char* reason;
    // Where the written bytes are found (for a link, the file it leads to).
    std::function<fs::path(const ExportFolders& folders)> written;
    bool needsRoot = false;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.name;
}

// A link at shared/report.csv to target, owned by owner.
fs::path plantLink(const ExportFolders& folders, const fs::path& target, uid_t owner) {
    const fs::path link = folders.shared() / "report.csv";
    fs::create_symlink(target, link);
    if (::lchown(link.c_str(), owner, owner) != 0)
        ADD_FAILURE() << "lchown: " << std::strerror(errno);
    return link;
}

class ExportTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(ExportTarget, IsWrittenOnlyWhereTheUserMayMeanIt) {
    const TargetCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can make a link of another user";
    ExportFolders folders;
    const fs::path path = c.make(folders);
    const std::string victimBefore = readHost(folders.victim());
    const auto linkBefore = fs::symlink_status(path).type();

    const QString failure = exportFailure(path);

    if (c.reason[0] == '\0') {
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(readHost(c.written(folders)), Csv.toStdString());
    } else {
        EXPECT_EQ(failure, refusal("create", path, c.reason));
        EXPECT_EQ(readHost(folders.victim()), victimBefore);
        EXPECT_FALSE(fs::exists(folders.home() / "new.csv")) << "a link's target was made";
    }
    if (linkBefore == fs::file_type::symlink) {
        EXPECT_TRUE(fs::is_symlink(path)) << "the link itself stays";
    }
    for (const fs::path& folder : {folders.shared(), folders.home()}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_NE(entry.path().filename().string().rfind(".report.csv.", 0), 0u)
                << "a temporary file is left: " << entry.path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ExportTarget,
    testing::Values(
        TargetCase{"AnotherUsersLinkInASharedFolder",
                   [](const ExportFolders& f) { return plantLink(f, f.victim(), OtherUser); },
                   "Is a symbolic link of another user in a shared folder",
                   {},
                   true},
        TargetCase{
            "AnotherUsersLinkToNothingInASharedFolder",
            [](const ExportFolders& f) { return plantLink(f, f.home() / "new.csv", OtherUser); },
            "Is a symbolic link of another user in a shared folder",
            {},
            true},
        TargetCase{"FolderOwnersLinkInASharedFolder",
                   [](const ExportFolders& f) {
                       // The system follows a link of the folder's owner, and so do we.
                       writeHost(f.home() / "report.csv", "old");
                       fs::path link = plantLink(f, f.home() / "report.csv", OtherUser);
                       EXPECT_EQ(::chown(f.shared().c_str(), OtherUser, OtherUser), 0);
                       return link;
                   },
                   "", [](const ExportFolders& f) { return f.home() / "report.csv"; }, true},
        TargetCase{"OwnLinkInASharedFolder",
                   [](const ExportFolders& f) {
                       writeHost(f.home() / "report.csv", "old");
                       return plantLink(f, f.home() / "report.csv", ::geteuid());
                   },
                   "", [](const ExportFolders& f) { return f.home() / "report.csv"; }},
        TargetCase{"OwnLinkToNothing",
                   [](const ExportFolders& f) {
                       const fs::path link = f.home() / "report.csv";
                       fs::create_symlink(f.home() / "new.csv", link);
                       return link;
                   },
                   "Is a symbolic link to a missing file",
                   {}},
        TargetCase{"NewFileInASharedFolder",
                   [](const ExportFolders& f) { return f.shared() / "report.csv"; }, "",
                   [](const ExportFolders& f) { return f.shared() / "report.csv"; }},
        TargetCase{"Folder", [](const ExportFolders& f) { return f.home(); }, "Is a directory", {}},
        TargetCase{"MissingFolder",
                   [](const ExportFolders& f) { return f.home() / "missing" / "report.csv"; },
                   "No such file or directory",
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Export, RegularFileIsReplacedWholeWithItsPermissions) {
    ExportFolders folders;
    const fs::path path = folders.home() / "report.csv";
    writeHost(path, std::string(4096, 'x'));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // A reader that has the old file open keeps reading the old file: it was replaced, not
    // overwritten.
    std::ifstream reader(path, std::ios::binary);

    EXPECT_TRUE(exportFailure(path).isEmpty());

    EXPECT_EQ(readHost(path), Csv.toStdString());
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string old(4096, '\0');
    reader.read(old.data(), 4096);
    EXPECT_EQ(old, std::string(4096, 'x'));
}

// A device node of the test's own, so that a failure can never replace the system's.
class DeviceNode : public testing::Test {
protected:
    fs::path make(unsigned minor) {
        const fs::path path = fs::path(folder_.path().toStdString()) / "device";
        if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
            return {};
        // A file system mounted without devices makes the node but does not open it.
        const int fd = ::open(path.c_str(), O_WRONLY);
        if (fd < 0)
            return {};
        ::close(fd);
        return path;
    }

private:
    QTemporaryDir folder_;
};

TEST_F(DeviceNode, IsWrittenInPlaceAndStaysADevice) {
    const fs::path null = make(3);
    if (null.empty())
        GTEST_SKIP() << "no device nodes can be made here";
    EXPECT_TRUE(exportFailure(null).isEmpty());
    EXPECT_TRUE(fs::is_character_file(null));
}

TEST_F(DeviceNode, ThatCannotTakeTheBytesIsNamedWithTheReason) {
    const fs::path full = make(7);
    if (full.empty())
        GTEST_SKIP() << "no device nodes can be made here";
    EXPECT_EQ(exportFailure(full), refusal("write", full, "No space left on device"));
    EXPECT_TRUE(fs::is_character_file(full));
}

TEST(Export, NamedPipeIsWrittenForItsReaderWhoeverComesFirst) {
    QTemporaryDir folder;
    const fs::path pipe = fs::path(folder.path().toStdString()) / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reader comes after the writer: the export waits for it, as a redirection would.
    std::string received;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        received = readHost(pipe);
    });
    const QString failure = exportFailure(pipe);
    reader.join();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(received, Csv.toStdString());
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// The installed report run as a program, on a drive C: of the test's own.
struct ReportRun {
    int exitCode = -1;
    QByteArray standardOutput;
    QString standardError;
};

ReportRun runReport(const QStringList& arguments) {
    QProcess report;
    report.start(QStringLiteral(VAROZ_REPORT), arguments);
    ReportRun run;
    if (!report.waitForFinished(60000)) {
        report.kill();
        report.waitForFinished();
        return run;
    }
    run.exitCode = report.exitStatus() == QProcess::NormalExit ? report.exitCode() : -1;
    run.standardOutput = report.readAllStandardOutput();
    run.standardError = QString::fromUtf8(report.readAllStandardError());
    return run;
}

// A history whose 15.12.2026 holds many closed days' entries (a damaged or doctored file: 2000
// entries of almost a day each), beside an ordinary day.
void installCrowdedHistory(const TempDriveC& drive) {
    std::string allTime = "2002\r\n14.12.2026  -  8:00:00\r\n";
    for (int i = 0; i < 2000; ++i)
        allTime += "15.12.2026  -  23:59:59\r\n";
    allTime += "16.12.2026  -  4:00:00\r\n";
    drive.write("mhfai.his", allTime);
    drive.write("mhf.his", crlf({"0", ""}));
    drive.write("mofft.opt", crlf({"opt", "1:00:00", "0:15:00", "16.12.2026", "8:00:00", "13:00:00",
                                   "19:00:00", ""}));
}

class StandardOutput : public testing::TestWithParam<const char*> {};

TEST_P(StandardOutput, TakesTheCsvSoThatItCanBePiped) {
    TempDriveC drive;
    installCrowdedHistory(drive);
    const ReportRun run = runReport({QStringLiteral("--csv"), QString::fromLatin1(GetParam()),
                                     QStringLiteral("--from"), QStringLiteral("2026-12-14"),
                                     QStringLiteral("--to"), QStringLiteral("2026-12-14")});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutput,
              QByteArray("date,seconds,duration\r\n2026-12-14,28800,8:00:00\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Names, StandardOutput, testing::Values("-", "/dev/stdout"),
                         [](const auto& info) {
                             return std::string(info.param[0] == '-' ? "Dash" : "DevStdout");
                         });

constexpr long long H = 3600;

std::vector<long long> ordinaryMonth() {
    std::vector<long long> totals(30, 0);
    for (std::size_t i = 0; i < totals.size(); ++i)
        totals[i] = (i % 7 < 5) ? 8 * H : 0;
    return totals;
}

// The heights of the bars in the picture, left to right.
std::vector<int> barHeights(const QImage& image) {
    std::vector<int> heights;
    bool inBar = false;
    for (int x = 0; x < image.width(); ++x) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            count += image.pixel(x, y) == DayChartBarColour ? 1 : 0;
        if (count > 0 && !inBar)
            heights.push_back(count);
        inBar = count > 0;
    }
    return heights;
}

// The hour labels of the axis in a drawing ("8 ч").
int axisLabels(const QByteArray& svg) {
    static const QRegularExpression label(QStringLiteral(">\\s*\\d+ ч\\s*</text>"));
    return static_cast<int>(QString::fromUtf8(svg).count(label));
}

struct ChartCase {
    const char* name;
    // Day (from 0) and total put into an ordinary month.
    std::vector<std::pair<std::size_t, long long>> totals;
    // The days shown as a full day and named in the note.
    std::vector<std::size_t> overFullDay;
};

void PrintTo(const ChartCase& c, std::ostream* out) {
    *out << c.name;
}

class ChartOfAbsurdTotals : public testing::TestWithParam<ChartCase> {};

TEST_P(ChartOfAbsurdTotals, StaysThePictureSizeAndShowsAFullDayAtMost) {
    const ChartCase& c = GetParam();
    std::vector<long long> totals = ordinaryMonth();
    for (const auto& [day, seconds] : c.totals)
        totals[day] = seconds;
    const auto days = thirtyDays(totals);
    const QByteArray ordinarySvg = dayChartSvg(thirtyDays(ordinaryMonth()));

    const QByteArray svg = dayChartSvg(days);
    EXPECT_LE(svg.size(), ordinarySvg.size() * 3 / 2) << "the drawing grows with the totals";
    EXPECT_GE(axisLabels(svg), 2);
    EXPECT_LE(axisLabels(svg), DayChartMaxGridLines + 1);

    const QImage image = QImage::fromData(dayChartPng(days), "PNG");
    ASSERT_EQ(image.size(), DayChartSize);
    const std::vector<int> heights = barHeights(image);
    std::vector<long long> worked;
    for (long long seconds : totals)
        if (seconds > 0)
            worked.push_back(std::min(seconds, DayChartMostSeconds));
    ASSERT_EQ(heights.size(), worked.size());
    const int tallest = *std::max_element(heights.begin(), heights.end());
    const long long most = *std::max_element(worked.begin(), worked.end());
    for (std::size_t i = 0; i < heights.size(); ++i)
        EXPECT_NEAR(heights[i], double(worked[i]) * tallest / double(most), 1.0) << "bar " << i;

    std::vector<QDate> named;
    for (const std::size_t day : c.overFullDay)
        named.push_back(days[day].date);
    EXPECT_EQ(daysOverFullDay(days), named);
    // The note names them, or as many as its line holds and how many there are.
    const QString drawing = QString::fromUtf8(svg);
    EXPECT_EQ(drawing.contains(QStringLiteral("Больше 24 ч за день (показано как 24 ч): ")),
              !named.empty());
    bool allNamed = true;
    for (std::size_t i = 0; i < named.size(); ++i) {
        const bool shown = drawing.contains(named[i].toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_TRUE(shown || i >= 3) << named[i].toString(Qt::ISODate).toStdString();
        allNamed = allNamed && shown;
    }
    if (!allNamed) {
        EXPECT_TRUE(drawing.contains(QStringLiteral("(всего %1)").arg(named.size())));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Totals, ChartOfAbsurdTotals,
    testing::Values(
        ChartCase{"Ordinary", {}, {}}, ChartCase{"AFullDay", {{3, DayChartMostSeconds}}, {}},
        ChartCase{"TwoThousandSessionsInADay", {{3, 2000 * (24 * H - 1)}}, {3}},
        ChartCase{"HoursPastTheIntegerLimit", {{10, 596524 * H}}, {10}},
        ChartCase{"LargestTotal", {{0, LLONG_MAX}, {29, LLONG_MAX - 1}}, {0, 29}},
        ChartCase{"EveryDayAbsurd",
                  {{0, LLONG_MAX / 2}, {1, LLONG_MAX / 3}, {2, LLONG_MAX / 4}, {3, 25 * H},
                   {4, 100 * H},       {7, 1000 * H},      {8, 10000 * H},     {9, 100000 * H},
                   {10, 1000000 * H},  {11, 10000000 * H}, {14, 1LL << 40},    {15, 1LL << 50},
                   {16, 1LL << 60},    {17, 86401},        {18, 90000},        {21, 200000},
                   {22, 300000},       {23, 400000},       {24, 500000},       {25, 600000},
                   {28, 700000},       {29, 800000},       {5, 900000},        {6, 1000000},
                   {12, 1100000},      {13, 1200000},      {19, 1300000},      {20, 1400000},
                   {26, 1500000},      {27, 1600000}},
                  {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                   15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportOfACrowdedDay, ExportsChartsOfThePicturesSizeAndSaysWhatItCapped) {
    TempDriveC drive;
    installCrowdedHistory(drive);
    QTemporaryDir out;
    const QString svg = out.filePath(QStringLiteral("chart.svg"));
    const QString png = out.filePath(QStringLiteral("chart.png"));
    const ReportRun run = runReport({QStringLiteral("--svg"), svg, QStringLiteral("--png"), png,
                                     QStringLiteral("--to"), QStringLiteral("2026-12-20")});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(
        QStringLiteral("1 days over 24 hours drawn as 24 hours: 2026-12-15")))
        << run.standardError.toStdString();
    EXPECT_LT(fs::file_size(svg.toStdString()), 64u * 1024u);
    EXPECT_EQ(QImage(png).size(), DayChartSize);
}

} // namespace
