// SPDX-License-Identifier: GPL-3.0-or-later
// The all-time history window: the past work days with their totals. It shows the work day's
// all-time list, the list that the first Start of a new day writes the closed day into, so the
// window always shows the list in memory. Its "C" asks for the list and its file to be reset to
// the clean template (WorkDay::clearAllTimeHistory).
#pragma once

#include "timer/core/LineList.h"
#include "timer/ui/SecondaryWindow.h"

namespace timer {

class HistoryWindow : public SecondaryWindow {
    Q_OBJECT

public:
    // allTimeHistory: line 0 the number of entries, then one line per past work day.
    explicit HistoryWindow(const LineList& allTimeHistory, QWidget* parent = nullptr);

signals:
    void clearRequested();
};

} // namespace timer
