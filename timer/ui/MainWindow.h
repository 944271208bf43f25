// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's main window: the Start and Stop buttons over each other, today's total, the
// running lamp, the day history, the status panels with the elapsed time and the date, and the
// buttons that open the settings, the all-time history, the information and the uninstaller.
// It shows the work day (WorkDay) and forwards the clicks of Start, Stop and "C" to it; the
// other buttons and its close box are the program's (TimerApp) to act on. It comes to the front
// when a reminder or the end of day wants attention, until the mouse moves over its free area.
#pragma once

#include "timer/core/WorkDay.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;

namespace platform {
class FrontTypingGuard;
class SpokenNotice;
} // namespace platform

namespace timer {

class ClickLabel;
class LineListView;
class RunningLamp;
class StatusPanels;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow(WorkDay& workDay, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Asked whenever the window is to close: true lets it close. Without one it closes.
    void setCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

    // Shows the window in front of the others, also when it was minimised.
    void showInFront();

    // Whether the window is kept above all others (set by reminders, cleared by the mouse).
    bool stayOnTop() const { return stayOnTop_; }

signals:
    void settingsRequested();
    void historyRequested();
    void informationRequested();
    void uninstallRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void showWorkDay();
    void showClock();
    void bringToFront();
    void setStayOnTop(bool on);
    // focused: the control that had the focus before the change.
    void tellChangeLater(QWidget* focused);
    void tellChange();

    WorkDay& workDay_;
    std::function<bool()> closeHandler_;
    QPushButton* startButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QPushButton* todayTotalButton_ = nullptr;
    StatusPanels* statusPanels_ = nullptr;
    LineListView* dayHistoryView_ = nullptr;
    ClickLabel* historyLink_ = nullptr;
    QPushButton* clearDayButton_ = nullptr;
    RunningLamp* runningLamp_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    QPushButton* informationButton_ = nullptr;
    QPushButton* uninstallButton_ = nullptr;

    bool stayOnTop_ = false;
    bool shownRunning_ = false;
    platform::FrontTypingGuard* frontTypingGuard_ = nullptr;
    platform::SpokenNotice* dayNotice_ = nullptr;
    // The control focused when the day changed.
    QPointer<QWidget> newsFocus_;
};

} // namespace timer
