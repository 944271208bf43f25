// SPDX-License-Identifier: GPL-3.0-or-later
// Time asleep in a whole timer, offscreen: a login manager of the test's own on a system bus of
// the test's own (a second dbus-daemon, its address given to the timer through
// DBUS_SYSTEM_BUS_ADDRESS) says the computer went to sleep and woke up during a session; the
// timer offers to leave the time out in a notification (the recorder on the test's session bus)
// and in the tray menu, and taking the notification's action moves the session's start forward.
#include "gui/NotificationRecorder.h"
#include "gui/TimerFixture.h"
#include "timer/core/SleepWatch.h"
#include "timer/notifications/SleepNotifier.h"
#include "timer/ui/TrayIcon.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>

using namespace timer;

namespace {

const QString LoginConnection = QStringLiteral("test-login-manager");

// A bus of type "system" that lets everyone own and call anything, in a folder of its own; one
// for the whole program, started before main(): the D-Bus library reads the buses' addresses
// once, when the program first reaches for any bus.
class SystemBus : public testing::Environment {
public:
    SystemBus() {
        const QString config = folder_.filePath(QStringLiteral("system.conf"));
        std::ofstream(config.toStdString())
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>system</type><listen>unix:dir="
            << folder_.path().toStdString()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/><allow user=\"*\"/></policy></busconfig>\n";
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (daemon_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address_.toUtf8());
    }
    void TearDown() override {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

SystemBus* const systemBus =
    static_cast<SystemBus*>(testing::AddGlobalTestEnvironment(new SystemBus));

class TimeAsleep : public TimerFixture {
protected:
    void SetUp() override {
        ASSERT_FALSE(systemBus->address().isEmpty()) << "the test's system bus did not start";
        loginBus = QDBusConnection::connectToBus(systemBus->address(), LoginConnection);
        ASSERT_TRUE(loginBus.registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(recorder.owned());
        installDataFiles();
        start();
        tickAt(9, 15, 1);
        // The timer has asked the bus whether a login manager is there and listens for it.
        QTest::qWait(300);
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(LoginConnection); }

    void prepareForSleep(bool start) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << start;
        ASSERT_TRUE(loginBus.send(signal));
        // The bus's answer to a call from the same connection comes after the signal.
        loginBus.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
        QTest::qWait(200);
    }
    // A tray icon of the timer's day and sleep watch (offscreen there is no tray, so the timer
    // shows none of its own).
    QAction* leaveOutEntry() {
        if (!tray)
            tray = std::make_unique<TrayIcon>(day(), app->sleepWatch());
        return tray->menu().findChild<QAction*>(QStringLiteral("leaveOutSleepAction"));
    }
    // The computer sleeps from 10:00:00 to 11:30:00 during a session started at 9:15:01.
    void sleepDuringSession() {
        clickAt("startButton", 9, 15, 1);
        tickAt(10, 0, 0);
        prepareForSleep(true);
        clock.sleepUntil(11, 30, 0);
        prepareForSleep(false);
    }

    QDBusConnection loginBus{QString()};
    std::unique_ptr<TrayIcon> tray;
    NotificationRecorder recorder;
};

TEST_F(TimeAsleep, TakenFromTheNotificationLeavesTheSleepOut) {
    sleepDuringSession();
    ASSERT_TRUE(recorder.waitForCalls(1));
    const NotificationRecorder::Call& offer = recorder.calls().back();
    EXPECT_EQ(offer.summary, QStringLiteral("Компьютер спал 1:30:00 во время сеанса"));
    EXPECT_EQ(offer.actions,
              (QStringList{QStringLiteral("leave-out"), QStringLiteral("Не считать")}));
    ASSERT_TRUE(leaveOutEntry());
    EXPECT_TRUE(leaveOutEntry()->isVisible());

    const uint id = offer.id;
    recorder.invokeAction(id, QStringLiteral("leave-out"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return day().startTime() == "10:45:01"; }, 5000))
        << day().startTime();
    // Taken, the offer is withdrawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.closed() == std::vector<uint>{id}; }));
    EXPECT_EQ(elapsedText(), "0:44:59");
    EXPECT_FALSE(leaveOutEntry()->isVisible());
    tickAt(12, 0, 0);
    clickAt("stopButton", 12, 0, 0);
    EXPECT_EQ(day().todayTotal(), "1:14:59");
    EXPECT_TRUE(errors.messages().empty());
}

TEST_F(TimeAsleep, NotTakenEverythingCounts) {
    sleepDuringSession();
    ASSERT_TRUE(recorder.waitForCalls(1));
    tickAt(12, 0, 0);
    clickAt("stopButton", 12, 0, 0);
    EXPECT_EQ(day().todayTotal(), "2:44:59");
    // The session the offer was about has ended: the menu no longer offers it, and the
    // notification is withdrawn.
    EXPECT_FALSE(leaveOutEntry()->isVisible());
    const uint id = recorder.calls().back().id;
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.closed() == std::vector<uint>{id}; }));
}

TEST_F(TimeAsleep, TheTrayMenuOffersItWhileTheSessionRuns) {
    ASSERT_TRUE(leaveOutEntry());
    EXPECT_FALSE(leaveOutEntry()->isVisible());
    sleepDuringSession();
    EXPECT_TRUE(leaveOutEntry()->isVisible());
    EXPECT_EQ(leaveOutEntry()->text(),
              QStringLiteral("Не считать: Компьютер спал 1:30:00 во время сеанса"));
    ASSERT_TRUE(recorder.waitForCalls(1));
    const uint id = recorder.calls().back().id;
    app->sleepWatch().leaveOut();
    EXPECT_EQ(day().startTime(), "10:45:01");
    EXPECT_FALSE(leaveOutEntry()->isVisible());
    // Taken from the menu, the offer leaves the notifications too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.closed() == std::vector<uint>{id}; }));
}

TEST_F(TimeAsleep, ASleepOnABreakIsNotOffered) {
    tickAt(10, 0, 0);
    prepareForSleep(true);
    clock.sleepUntil(11, 30, 0);
    prepareForSleep(false);
    QTest::qWait(200);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_FALSE(leaveOutEntry()->isVisible());
}

} // namespace
