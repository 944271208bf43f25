// The timer's main window. Its controls hold the timer's state, as the handlers read and write
// them: the start time in Edit1, the running state in the colour of l, today's total on B, the
// elapsed time in status panel 1, the current time in RealTime; the settings list opt and the
// day list CB1 hold the data files' lines. Timer1Timer shows the clock and then runs the
// reminders, meals, fixed-time sounds and the end of day; Start, Stop and "C" time and record
// the work sessions; FormCreate loads the data at start-up and FormClose saves it.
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
class TForm3;
class TForm4;
class TForm5;

namespace platform {
class QuitEndpoint;
}

class TForm1 : public QWidget {
    Q_OBJECT

public:
    static inline const QColor Red{255, 0, 0};
    static inline const QColor Lime{0, 255, 0};

    // Builds the window with its controls, arms the tick and opens the ten sounds (a sound that
    // cannot be opened throws platform::SoundError: the program cannot start), then runs
    // FormCreate, whose failures are shown in the standard error box.
    explicit TForm1(platform::SoundOutput& sound, QWidget* parent = nullptr);
    ~TForm1() override;

    // The secondary windows and the quit endpoint, set by the start-up sequence once made.
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    platform::QuitEndpoint* QuitRequests = nullptr;

    // Controls, in the order of the window's layout.
    platform::SecondTimer* Timer1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* B;
    StatusPanels* StatusBar1;
    QLabel* Image1;
    LineList CB1;
    LineListView* CB1Box;
    ClickLabel* Label1;
    QPushButton* Button3;
    Shape* l;
    platform::SoundPlayer MP;
    platform::SoundPlayer MP1;
    QLabel* Label2;
    QPushButton* Button4;
    LineList opt;
    QLabel* RealTime;
    platform::SoundPlayer MP2;
    QPushButton* Button5;
    platform::SoundPlayer GM;
    platform::SoundPlayer GD;
    platform::SoundPlayer GE;
    platform::SoundPlayer GN;
    platform::SoundPlayer BF;
    platform::SoundPlayer D;
    platform::SoundPlayer S;
    QPushButton* Button6;

    long long SessionCount = 0;
    common::DayFraction StartupTime = 0;

    // Handlers. Each throws what fails; the callers wrap them in the error-box guard.
    void FormCreate();
    void FormClose();
    void FormMouseMove();
    void Timer1Timer();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Label1Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

    // Whether the window is kept above all others (set by reminders, cleared by the mouse).
    bool stayOnTop() const { return stayOnTop_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ClockDisplay();
    void ReminderChecks();
    void PeriodReminders(long long settingsLine, platform::SoundPlayer& player);
    void DayRollover();
    void RecordSession();
    void Greet();
    void BringToFront();
    void setStayOnTop(bool on);
    bool running() const;

    bool stayOnTop_ = false;
    bool tickErrorShown_ = false;
};
