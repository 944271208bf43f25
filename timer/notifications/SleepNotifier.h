// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop notification that offers to leave time asleep out of the running session:
// "Компьютер спал H:MM:SS во время сеанса" with the action "Не считать". Taking the action emits
// leaveOutChosen(); a new offer replaces the shown one, and withdraw() closes it (once the offer
// is taken, here or in the tray menu, or stale). As with the
// reminders (ReminderNotifier) no call waits for its answer, and without a session bus or a
// notification service nothing is shown and nothing is reported: the offer stays in the tray
// menu.
#pragma once

#if VAROZ_DESKTOP_BUS
#include <QDBusConnection>
#endif
#include <QObject>
#include <QString>

namespace timer {

class SleepWatch;

class SleepNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr const char* LeaveOutAction = "leave-out";

#if VAROZ_DESKTOP_BUS
    explicit SleepNotifier(const QDBusConnection& bus, QObject* parent = nullptr);
#else
    // Without a session bus in the build (Windows): the offer is asked of the tray, as its
    // balloon (balloonDue); the tray menu holds the action.
    explicit SleepNotifier(QObject* parent = nullptr);
#endif

    // From now on shows the watch's offer whenever it changes, and closes it when it is gone.
    void follow(const SleepWatch& watch);
    // Shows the offer for this much time asleep.
    void offer(long long milliseconds);
    // Closes the offer shown, if any.
    void withdraw();

    // The texts, also for the tray menu.
    static QString offerText(long long milliseconds);
    static QString leaveOutText();

signals:
    void leaveOutChosen();
    // Without a session bus: the offer, for the tray to show as its balloon.
    void balloonDue(const QString& title, const QString& text);

private slots:
    void takeAction(uint id, const QString& action);
    void takeClosed(uint id, uint reason);

private:
#if VAROZ_DESKTOP_BUS
    QDBusConnection bus_;
#endif
    bool connected_;
    // The id the service gave the offer shown, 0 when none is shown.
    uint shownId_ = 0;
    // An offer sent whose id has not come back yet.
    bool waitingForId_ = false;
};

} // namespace timer
