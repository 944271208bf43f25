// Desktop notifications beside the reminders and the end of day: each reason the work day gives
// for bringing the window to the front also shows a notification through the desktop's
// notification service (org.freedesktop.Notifications on the session bus). The reasons of one
// tick make one notification, sent once the tick has returned; each notification replaces the
// one before it, so that at most one of ours is on the screen, the latest. The call never waits
// for its answer: without a session bus or a notification service nothing is shown, nothing is
// reported and the tick is not held up.
#pragma once

#include "WorkDay.h"

#include <QDBusConnection>
#include <QObject>
#include <vector>

namespace timer {

class ReminderNotifier : public QObject {
    Q_OBJECT

public:
    // A connection that is not connected (no session bus) leaves the notifier silent for good.
    explicit ReminderNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // From now on each reason the work day gives (WorkDay::attentionDue) is reminded of.
    void follow(const WorkDay& workDay);

    // Gathers a reason of the running tick; the first one queues the sending for after the tick.
    void remind(WorkDay::Attention reason);

private:
    void send();

    QDBusConnection bus_;
    bool connected_;
    std::vector<WorkDay::Attention> pending_;
    // The id the service gave our last notification, 0 when there is none to replace.
    uint shownId_ = 0;
};

} // namespace timer
