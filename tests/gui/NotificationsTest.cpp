// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop notifications of a whole timer, offscreen, on the test's own session bus with a
// recorder in place of the notification service: one per reminder and end of day with its text,
// one per tick, each replacing the last; a notice that no longer applies withdrawn (the work
// period's at Stop, the break's at Start); and a timer whose notifications reach no one reminds
// as before. The suite runs under dbus-run-session; NoSessionBus runs alone with a bus address
// that leads nowhere.
#include "gui/NotificationRecorder.h"
#include "gui/QtPrinters.h"
#include "gui/TimerFixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>
#include <fstream>

using namespace timer;

namespace {

using testing_support::settingsFile;

// The Icon= value of the timer's desktop entry: the notifications show the same icon.
QString desktopEntryIcon() {
    std::ifstream entry(VAROZ_BINARY_DIR "/data/io.zul.VAROZ.desktop");
    for (std::string line; std::getline(entry, line);)
        if (line.starts_with("Icon="))
            return QString::fromStdString(line.substr(5));
    return {};
}

// Returns once the timer's calls so far have reached the peer that answers them and the timer
// has had those answers: a ping over the same connection to the same peer comes back after
// them, as a bus keeps the order of the messages between two connections.
void settle(const QString& peer) {
    QCoreApplication::processEvents(); // the notification is sent once the tick has returned
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        peer, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
        QStringLiteral("Ping"));
    ASSERT_EQ(QDBusConnection::sessionBus().call(ping).type(), QDBusMessage::ReplyMessage);
    QCoreApplication::processEvents();
}

class Notifications : public TimerFixture {
protected:
    MainWindow& startWith(const std::string& work, const std::string& breakPeriod = "0:15:00") {
        installDataFiles("15.12.2026");
        drive.write("mofft.opt", settingsFile("15.12.2026", work, breakPeriod));
        return start();
    }
    // The window came to the front and the reminder sound played, as without notifications.
    void expectRemindedAsBefore(TimerSound sound) {
        EXPECT_TRUE(mainWindow().stayOnTop());
        EXPECT_EQ(player(sound).requestCount(), 1);
        EXPECT_TRUE(errors.messages().empty());
    }
};

enum class Session { Running, OnBreak, NotStarted };

struct Moment {
    const char* name;
    Session session;
    int hour, minute, second;
    const char* summary;
};

void PrintTo(const Moment& moment, std::ostream* os) {
    *os << moment.name;
}

class NotificationTexts : public Notifications, public testing::WithParamInterface<Moment> {};

// Work period 1:00:00 from 10:00:00; break 0:15:00 from 10:00:00; the end of day not started.
const Moment Moments[] = {
    {"WorkEarly", Session::Running, 10, 55, 0, "Рабочий период закончится через 5 минут"},
    {"WorkOnTime", Session::Running, 11, 0, 0, "Рабочий период закончился"},
    {"WorkLate", Session::Running, 11, 5, 0, "Рабочий период закончился 5 минут назад"},
    {"BreakEarly", Session::OnBreak, 10, 10, 0, "Перерыв закончится через 5 минут"},
    {"BreakOnTime", Session::OnBreak, 10, 15, 0, "Перерыв закончился"},
    {"BreakLate", Session::OnBreak, 10, 20, 0, "Перерыв закончился 5 минут назад"},
    {"EndOfDay", Session::NotStarted, 23, 59, 59, "Конец дня"},
};

TEST_P(NotificationTexts, EachReminderAndTheEndOfDayShowTheirText) {
    const Moment& moment = GetParam();
    NotificationRecorder recorder;
    ASSERT_TRUE(recorder.owned());
    startWith("1:00:00", "0:15:00");
    if (moment.session == Session::Running)
        clickAt("startButton", 10, 0, 0);
    if (moment.session == Session::OnBreak) {
        clickAt("startButton", 9, 30, 0);
        tickAt(10, 0, 0); // Stop reads the elapsed text of a tick
        clickAt("stopButton", 10, 0, 0);
    }
    tickAt(moment.hour, moment.minute, moment.second);

    ASSERT_TRUE(recorder.waitForCalls(1));
    const NotificationRecorder::Call& call = recorder.calls().front();
    EXPECT_EQ(call.summary, QString::fromUtf8(moment.summary));
    EXPECT_EQ(call.body, QString());
    EXPECT_EQ(call.appName, QStringLiteral("VAROZ"));
    EXPECT_EQ(call.icon, desktopEntryIcon());
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("io.zul.VAROZ"));
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_TRUE(call.actions.isEmpty());
    EXPECT_EQ(call.expireTimeout, -1);
    EXPECT_TRUE(errors.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, NotificationTexts, testing::ValuesIn(Moments),
                         [](const auto& info) { return std::string(info.param.name); });

// A notice that no longer applies is withdrawn with the id the service gave it; one that still
// applies stays.
struct Withdrawal {
    const char* name;
    Session session;
    int hour, minute, second; // the reminder's tick
    bool start;               // then Start (or else Stop), a second later
    bool withdrawn;
};

void PrintTo(const Withdrawal& withdrawal, std::ostream* os) {
    *os << withdrawal.name;
}

class NotificationWithdrawal : public Notifications,
                               public testing::WithParamInterface<Withdrawal> {};

const Withdrawal Withdrawals[] = {
    {"WorkEarlyAtStop", Session::Running, 10, 55, 0, false, true},
    {"WorkLateAtStop", Session::Running, 11, 5, 0, false, true},
    {"BreakEarlyAtStart", Session::OnBreak, 10, 10, 0, true, true},
    {"BreakLateAtStart", Session::OnBreak, 10, 20, 0, true, true},
    {"EndOfDayStaysAtStart", Session::NotStarted, 23, 59, 59, true, false},
};

TEST_P(NotificationWithdrawal, GoesWhenItNoLongerApplies) {
    const Withdrawal& withdrawal = GetParam();
    NotificationRecorder recorder;
    ASSERT_TRUE(recorder.owned());
    startWith("1:00:00", "0:15:00");
    if (withdrawal.session == Session::Running)
        clickAt("startButton", 10, 0, 0);
    if (withdrawal.session == Session::OnBreak) {
        clickAt("startButton", 9, 30, 0);
        tickAt(10, 0, 0);
        clickAt("stopButton", 10, 0, 0);
    }
    tickAt(withdrawal.hour, withdrawal.minute, withdrawal.second);
    ASSERT_TRUE(recorder.waitForCalls(1));
    settle(recorder.uniqueName());
    const uint id = recorder.calls().front().id;

    clickAt(withdrawal.start ? "startButton" : "stopButton", withdrawal.hour, withdrawal.minute,
            withdrawal.second + 1 < 60 ? withdrawal.second + 1 : withdrawal.second);
    ASSERT_EQ(day().running(), withdrawal.start);
    settle(recorder.uniqueName());
    EXPECT_EQ(recorder.closed(),
              withdrawal.withdrawn ? std::vector<uint>{id} : std::vector<uint>{});
    EXPECT_EQ(recorder.calls().size(), 1u);
    EXPECT_TRUE(errors.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Withdrawals, NotificationWithdrawal, testing::ValuesIn(Withdrawals),
                         [](const auto& info) { return std::string(info.param.name); });

// The end of day's notice still applies after a Stop: the notification keeps it alone.
TEST_F(Notifications, AStopLeavesTheEndOfDayOfAJoinedNotification) {
    NotificationRecorder recorder;
    ASSERT_TRUE(recorder.owned());
    startWith("0:01:00");
    clickAt("startButton", 23, 58, 59);
    tickAt(23, 59, 59);
    ASSERT_TRUE(recorder.waitForCalls(1));
    settle(recorder.uniqueName());
    clickAt("stopButton", 23, 59, 59);
    ASSERT_TRUE(recorder.waitForCalls(2));
    settle(recorder.uniqueName());

    const auto& calls = recorder.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].summary, QStringLiteral("Конец дня"));
    EXPECT_EQ(calls[1].body, QString());
    EXPECT_EQ(calls[1].replacesId, calls[0].id);
    EXPECT_TRUE(recorder.closed().empty());
}

TEST_F(Notifications, OneTickShowsOneNotificationAndEachReplacesTheLast) {
    NotificationRecorder recorder;
    ASSERT_TRUE(recorder.owned());
    startWith("0:02:30");
    clickAt("startButton", 10, 0, 0);
    // The early and on-time reminders of a 0:02:30 period fall in one tick: the period has ended.
    tickAt(10, 2, 30);
    ASSERT_TRUE(recorder.waitForCalls(1));
    settle(recorder.uniqueName());
    tickAt(10, 7, 30);
    ASSERT_TRUE(recorder.waitForCalls(2));
    settle(recorder.uniqueName());

    const auto& calls = recorder.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].summary, QStringLiteral("Рабочий период закончился"));
    EXPECT_EQ(calls[0].replacesId, 0u);
    EXPECT_EQ(calls[1].summary, QStringLiteral("Рабочий период закончился 5 минут назад"));
    EXPECT_EQ(calls[1].replacesId, calls[0].id);
    EXPECT_EQ(player(TimerSound::WorkReminder).requestCount(), 3);
}

TEST_F(Notifications, AReminderAtTheEndOfDayJoinsItsNotification) {
    NotificationRecorder recorder;
    ASSERT_TRUE(recorder.owned());
    startWith("0:01:00");
    clickAt("startButton", 23, 58, 59);
    tickAt(23, 59, 59);
    ASSERT_TRUE(recorder.waitForCalls(1));
    settle(recorder.uniqueName());
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].summary, QStringLiteral("Конец дня"));
    EXPECT_EQ(recorder.calls()[0].body, QStringLiteral("Рабочий период закончился"));
}

// The timer may start before the desktop's notification service: a reminder that finds no one
// is dropped without a word, and the next one reaches the service once it is there.
TEST_F(Notifications, WithoutTheServiceNothingFailsAndALaterServiceIsUsed) {
    startWith("1:00:00");
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 55, 0);
    settle(QStringLiteral("org.freedesktop.DBus"));
    expectRemindedAsBefore(TimerSound::WorkReminder);

    NotificationRecorder recorder;
    ASSERT_TRUE(recorder.owned());
    tickAt(11, 0, 0);
    ASSERT_TRUE(recorder.waitForCalls(1));
    settle(recorder.uniqueName());
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].summary, QStringLiteral("Рабочий период закончился"));
    EXPECT_EQ(recorder.calls()[0].replacesId, 0u);
    EXPECT_TRUE(errors.messages().empty());
}

class NoSessionBus : public Notifications {};

TEST_F(NoSessionBus, RemindersAndTheEndOfDayGoOnAsBefore) {
    ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
    startWith("1:00:00");
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 55, 0);
    QTest::qWait(0);
    expectRemindedAsBefore(TimerSound::WorkReminder);
    tickAt(23, 59, 59);
    QTest::qWait(0);
    EXPECT_EQ(player(TimerSound::EndOfDay).requestCount(), 1);
    EXPECT_TRUE(errors.messages().empty());
}

} // namespace
