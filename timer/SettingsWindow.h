// The settings window: the five values that drive the reminders (work period, break,
// breakfast, lunch and dinner times), copied once at start-up from the main window's settings
// list and written back into it only when the access password is typed correctly. The window
// never touches the settings file; the list reaches it when the main window closes.
#pragma once

#include "LineList.h"
#include "SecondaryWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class SettingsWindow : public SecondaryWindow {
    Q_OBJECT

public:
    // settings is the main window's settings list, already loaded; the window keeps working on it.
    explicit SettingsWindow(LineList& settings, QWidget* parent = nullptr);

    // The access password as typed, shown masked.
    QLineEdit* passwordEdit;
    QLineEdit* workPeriodEdit; // work period, settings line 1
    QLineEdit* breakEdit;      // break, settings line 2
    QLineEdit* breakfastEdit;  // breakfast time, settings line 4
    QLineEdit* lunchEdit;      // lunch time, settings line 5
    QLineEdit* dinnerEdit;     // dinner time, settings line 6
    QPushButton* saveButton;

    // Copies settings lines 1, 2, 4, 5 and 6 into workPeriodEdit to dinnerEdit.
    void copySettings();
    // "Сохранить": hides the window, then writes the boxes into the settings list when the
    // password matches and the work period and break are not empty.
    void save();

private:
    QLineEdit* labelledEdit(const char* label, int left, int top);
    bool passwordMatches() const;

    LineList& settings_;
};
