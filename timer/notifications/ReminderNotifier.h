// Desktop notifications beside the reminders and the end of day: each reason the work day gives
// for bringing the window to the front also shows a notification through the desktop's
// notification service (org.freedesktop.Notifications on the session bus). The reasons of one
// tick make one notification, sent once the tick has returned; each notification replaces the
// one before it, so that at most one of ours is on the screen, the latest. The call never waits
// for its answer: without a session bus or a notification service nothing is shown, nothing is
// reported and the tick is not held up.
#pragma once

#include "WorkDay.h"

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
    // A connection that is not connected (no session bus) leaves the notifier silent for good.
#if VAROZ_DESKTOP_BUS
    explicit ReminderNotifier(const QDBusConnection& bus, QObject* parent = nullptr);
#else
    // Without a session bus in the build (Windows): each notification is asked of the tray, as
    // its balloon (balloonDue).
    explicit ReminderNotifier(QObject* parent = nullptr);
#endif

    // Gathers a reason of the running tick; the first one queues the sending for after the tick.
    void remind(WorkDay::Attention reason);

signals:
    // Without a session bus: the notification, for the tray to show as its balloon.
    void balloonDue(const QString& title, const QString& text);

private:
    void send();

#if VAROZ_DESKTOP_BUS
    QDBusConnection bus_;
#endif
    bool connected_;
    std::vector<WorkDay::Attention> pending_;
    // The id the service gave our last notification, 0 when there is none to replace.
    uint shownId_ = 0;
};

} // namespace timer
