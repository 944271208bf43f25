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

class TForm3 : public SecondaryWindow {
    Q_OBJECT

public:
    // opt is the main window's settings list, already loaded; the window keeps working on it.
    explicit TForm3(LineList& opt, QWidget* parent = nullptr);

    // The access password as typed, shown masked.
    QLineEdit* LE1;
    QLineEdit* LE2; // work period, settings line 1
    QLineEdit* LE3; // break, settings line 2
    QLineEdit* LE4; // breakfast time, settings line 4
    QLineEdit* LE5; // lunch time, settings line 5
    QLineEdit* LE6; // dinner time, settings line 6
    QPushButton* Button1;

    // Copies settings lines 1, 2, 4, 5 and 6 into LE2 to LE6.
    void FormCreate();
    // "Сохранить": hides the window, then writes the boxes into the settings list when the
    // password matches and the work period and break are not empty.
    void Button1Click();

private:
    QLineEdit* labelledEdit(const char* label, int left, int top);
    bool passwordMatches() const;

    LineList& opt_;
};
