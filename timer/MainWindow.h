// The timer's main window. Its controls hold the timer's state, as the handlers read and write
// them: the start time in startTimeEdit, the running state in the colour of runningLamp, today's
// total on todayTotalButton, the elapsed time in status panel 1, the current time in clockText; the
// settings list settings and the day list dayHistory hold the data files' lines. tick shows the
// clock and then runs the reminders, meals, fixed-time sounds and the end of day; Start, Stop and
// "C" time and record the work sessions; loadData loads the data at start-up and saveAll saves it.
#pragma once

#include "LineList.h"
#include "common/TimeText.h"
#include "platform/SecondTimer.h"
#include "platform/Sound.h"

#include <QWidget>
#include <string>

class ClickLabel;
class LineListView;
class QLabel;
class QLineEdit;
class QPushButton;
class Shape;
class StatusPanels;
class SettingsWindow;
class HistoryWindow;
class InformationWindow;

namespace platform {
class QuitEndpoint;
}

class MainWindow : public QWidget {
    Q_OBJECT

public:
    static inline const QColor Red{255, 0, 0};
    static inline const QColor Lime{0, 255, 0};

    // Builds the window with its controls, arms the tick and opens the ten sounds (a sound that
    // cannot be opened throws platform::SoundError: the program cannot start), then runs
    // loadData, whose failures are shown in the standard error box.
    explicit MainWindow(platform::SoundOutput& sound, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The secondary windows and the quit endpoint, set by the start-up sequence once made.
    SettingsWindow* settingsWindow = nullptr;
    HistoryWindow* historyWindow = nullptr;
    InformationWindow* informationWindow = nullptr;
    platform::QuitEndpoint* quitRequests = nullptr;

    // Controls, in the order of the window's layout.
    platform::SecondTimer* secondTimer;
    QLineEdit* startTimeEdit;
    QPushButton* startButton;
    QPushButton* stopButton;
    QPushButton* todayTotalButton;
    StatusPanels* statusPanels;
    QLabel* picture;
    LineList dayHistory;
    LineListView* dayHistoryView;
    ClickLabel* historyLink;
    QPushButton* clearDayButton;
    Shape* runningLamp;
    platform::SoundPlayer workReminderSound;
    platform::SoundPlayer breakReminderSound;
    QLabel* totalCaption;
    QPushButton* settingsButton;
    LineList settings;
    QLabel* clockText;
    platform::SoundPlayer endOfDaySound;
    QPushButton* informationButton;
    platform::SoundPlayer morningSound;
    platform::SoundPlayer daySound;
    platform::SoundPlayer eveningSound;
    platform::SoundPlayer nightSound;
    platform::SoundPlayer breakfastSound;
    platform::SoundPlayer lunchSound;
    platform::SoundPlayer dinnerSound;
    QPushButton* uninstallButton;

    long long sessionCount = 0;
    common::DayFraction startupTime = 0;

    // Handlers. Each throws what fails; the callers wrap them in the error-box guard.
    void loadData();
    void saveAll();
    void releaseFromTop();
    void tick();
    void start();
    void stop();
    void clearDay();
    void showHistory();
    void showSettings();
    void showInformation();
    void runUninstaller();

    // Whether the window is kept above all others (set by reminders, cleared by the mouse).
    bool stayOnTop() const { return stayOnTop_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showClock();
    void checkReminders();
    void remindOfPeriodEnd(long long settingsLine, platform::SoundPlayer& player);
    void closeStoredDay();
    void recordSession();
    void greet();
    void bringToFront();
    void setStayOnTop(bool on);
    bool running() const;

    bool stayOnTop_ = false;
    bool tickErrorShown_ = false;
};
