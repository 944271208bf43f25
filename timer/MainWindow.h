// The timer's main window: the Start and Stop buttons over each other, today's total, the
// running lamp, the day history, the status panels with the elapsed time and the date, and the
// buttons that open the settings, the all-time history, the information and the uninstaller.
// It shows the work day (WorkDay) and forwards clicks and ticks to it; it plays the sounds the
// day asks for and comes to the front when a reminder or the end of day wants attention, until
// the mouse moves over its free area.
#pragma once

#include "TimerSounds.h"
#include "WorkDay.h"

#include <QWidget>

class ClickLabel;
class HistoryWindow;
class InformationWindow;
class LineListView;
class QLabel;
class QPushButton;
class SettingsWindow;
class RunningLamp;
class StatusPanels;

namespace platform {
class QuitEndpoint;
class SecondTimer;
} // namespace platform

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the window with its controls, arms the tick and opens the ten sounds (a sound that
    // cannot be opened throws platform::SoundError: the program cannot start), then loads the
    // work day, whose failures are shown in the standard error box.
    MainWindow(WorkDay& workDay, platform::SoundOutput& sound, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows that its buttons show, once they are made.
    void setSecondaryWindows(SettingsWindow* settings, HistoryWindow* history,
                             InformationWindow* information);
    // The endpoint whose requests are taken right after the uninstaller has run.
    void setQuitEndpoint(platform::QuitEndpoint* endpoint) { quitEndpoint_ = endpoint; }

    // No more ticks: the program is ending.
    void stopTicking();

    const TimerSounds& sounds() const { return sounds_; }
    // Whether the window is kept above all others (set by reminders, cleared by the mouse).
    bool stayOnTop() const { return stayOnTop_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void showWorkDay();
    void showClock();
    void tick();
    void bringToFront();
    void setStayOnTop(bool on);
    void runUninstaller();

    WorkDay& workDay_;
    TimerSounds sounds_;
    platform::SecondTimer* secondTimer_ = nullptr;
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

    SettingsWindow* settingsWindow_ = nullptr;
    HistoryWindow* historyWindow_ = nullptr;
    InformationWindow* informationWindow_ = nullptr;
    platform::QuitEndpoint* quitEndpoint_ = nullptr;

    bool stayOnTop_ = false;
    bool tickErrorShown_ = false;
};
