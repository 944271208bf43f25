// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop notifications beside the reminders and the end of day: each reason the work day gives
// for bringing the window to the front also shows a notification through the desktop's
// notification service (org.freedesktop.Notifications on the session bus). The reasons of one
// tick make one notification, sent once the tick has returned; each notification replaces the
// one before it, so that at most one of ours is on the screen, the latest. A notice that no longer
// applies is withdrawn (CloseNotification with the id the service gave): the work period's at a
// Stop, the break's at a Start; where the notification also holds another notice (the end of
// day), it is replaced by one with that notice alone. No call waits for its answer: without a
// session bus or a notification service nothing is shown, nothing is reported and the tick is
// not held up.
#pragma once

#include "timer/core/WorkDay.h"

#if VAROZ_DESKTOP_BUS
#include <QDBusConnection>
#endif
#include <QObject>
#include <QString>
#include <vector>

namespace timer {

class ReminderNotifier : public QObject {
    Q_OBJECT

public:
    // Reminds of each reason the work day gives (WorkDay::attentionDue) and withdraws what its
    // Start or Stop makes stale. A connection that is not connected (no session bus) leaves the
    // notifier silent for good.
#if VAROZ_DESKTOP_BUS
    ReminderNotifier(const WorkDay& workDay, const QDBusConnection& bus, QObject* parent = nullptr);
#else
    // Without a session bus in the build (Windows): each notification is asked of the tray, as
    // its balloon (balloonDue), which goes by itself: nothing is withdrawn.
    explicit ReminderNotifier(const WorkDay& workDay, QObject* parent = nullptr);
#endif

    // Gathers a reason of the running tick; the first one queues the sending for after the tick.
    void remind(WorkDay::Attention reason);

signals:
    // Without a session bus: the notification, for the tray to show as its balloon.
    void balloonDue(const QString& title, const QString& text);

private slots:
    void takeClosed(uint id, uint reason);

private:
    void send();
    void show();
    void close();
    // Withdraws the notices of the work period (or of the break) from what is shown.
    void withdraw(bool workPeriod);
    void takeStartOrStop();

    const WorkDay& workDay_;
#if VAROZ_DESKTOP_BUS
    QDBusConnection bus_;
#endif
    bool connected_;
    bool running_;
    std::vector<WorkDay::Attention> pending_;
    // The notices of the notification shown, in their order.
    std::vector<WorkDay::Attention> shown_;
    // The id the service gave our last notification, 0 when there is none to replace or close.
    uint shownId_ = 0;
    // A notification sent whose id has not come back yet.
    bool waitingForId_ = false;
};

} // namespace timer
