// SPDX-License-Identifier: GPL-3.0-or-later
// The timer in the desktop's tray (QSystemTrayIcon: a StatusNotifierItem where the session bus
// has a watcher, the X tray otherwise), made once the desktop has a tray (platform::TrayWatch,
// also for a panel that starts after the timer); Qt gives the icon again to a StatusNotifier
// watcher that starts anew (a panel restarted). The icon is the running lamp: lime while a session
// runs, red otherwise. The tooltip has today's total and, while a session runs, its elapsed time to
// the minute: the tray is sent a change at most once a minute, and none while no session runs.
// Icon, tooltip and menu texts are set only when they change. The menu offers Start or Stop, the
// all-time history, the report, the settings, the main window in front, the close of the main
// window, and, while there is one, the offer to leave time asleep out of the session. Like the
// windows it only shows the work day and forwards choices as its signals, which TimerApp connects.
// Without a tray nothing is shown and nothing waits for one.
#pragma once

#include "timer/core/SleepWatch.h"
#include "timer/core/WorkDay.h"

#include <QObject>
#include <QString>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace timer {

class TrayIcon : public QObject {
    Q_OBJECT

public:
    TrayIcon(const WorkDay& workDay, const SleepWatch& sleepWatch, QObject* parent = nullptr);
    ~TrayIcon() override;

    QSystemTrayIcon& icon() { return *icon_; }
    QMenu& menu() { return *menu_; }
    // The tooltip as it stands.
    QString toolTip() const;

signals:
    void startRequested();
    void stopRequested();
    void historyRequested();
    void reportRequested();
    void settingsRequested();
    void showTimerRequested();
    void closeRequested();
    void leaveOutSleepRequested();

private:
    void showWorkDay();
    void showClock();
    void showSleepOffer();

    const WorkDay& workDay_;
    const SleepWatch& sleepWatch_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* icon_ = nullptr;
    QAction* startStopAction_ = nullptr;
    QAction* leaveOutSleepAction_ = nullptr;
    bool runningShown_ = false;
    // Whether a tick has come since the session shown began.
    bool sessionTicked_ = true;
};

} // namespace timer
