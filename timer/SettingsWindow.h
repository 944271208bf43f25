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
    // settings is the work day's settings list, already loaded; the window keeps working on it.
    explicit SettingsWindow(LineList& settings, QWidget* parent = nullptr);

private:
    // Copies the work period, break and meal times into their boxes.
    void copySettings();
    // "Сохранить": hides the window, then writes the boxes into the settings list when the
    // password matches and the work period and break are not empty.
    void save();
    QLineEdit* labelledEdit(const char* name, const char* label, int left, int top);
    bool passwordMatches() const;

    LineList& settings_;
    // The access password as typed, shown masked.
    QLineEdit* passwordEdit_;
    QLineEdit* workPeriodEdit_;
    QLineEdit* breakEdit_;
    QLineEdit* breakfastEdit_;
    QLineEdit* lunchEdit_;
    QLineEdit* dinnerEdit_;
};
