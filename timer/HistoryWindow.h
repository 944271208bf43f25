// The all-time history window: the past work days with their totals, in the all-time list
// allTimeHistory, which is also the list the main window writes a finished day into at the day
// rollover, so the window always shows the list in memory. "C" resets the list and its file to the
// clean template.
#pragma once

#include "LineList.h"
#include "SecondaryWindow.h"

class LineListView;
class QPushButton;

class HistoryWindow : public SecondaryWindow {
    Q_OBJECT

public:
    explicit HistoryWindow(QWidget* parent = nullptr);

    // The all-time list, backed by "mhfai.his": line 0 the number of entries, then one line per
    // past work day. Built in: "1" and 66 empty lines, kept when the file cannot be read.
    LineList allTimeHistory;
    LineListView* allTimeHistoryView;
    QPushButton* clearButton;

    // Loads the all-time list from its file.
    void loadHistory();
    // "C": line 0 becomes "1", the clean template replaces the list, the list replaces the file;
    // a failing step ends the handler.
    void clearHistory();
};
