// The all-time history window: the past work days with their totals. It shows the work day's
// all-time list, the list that the first Start of a new day writes the closed day into, so the
// window always shows the list in memory. It loads that list when it is made, after the main
// window has loaded the day; "C" resets the list and its file to the clean template.
#pragma once

#include "LineList.h"
#include "SecondaryWindow.h"

class LineListView;
class QPushButton;

class HistoryWindow : public SecondaryWindow {
    Q_OBJECT

public:
    // allTimeHistory: line 0 the number of entries, then one line per past work day.
    explicit HistoryWindow(LineList& allTimeHistory, QWidget* parent = nullptr);

private:
    void loadHistory();
    // "C": line 0 becomes "1", the clean template replaces the list, the list replaces the file;
    // a failing step ends the handler.
    void clearHistory();

    LineList& allTimeHistory_;
};
