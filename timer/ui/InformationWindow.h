// SPDX-License-Identifier: GPL-3.0-or-later
// The information window: the installation's information text "ReadMe.txt" in a read-only box
// under a heading. The text is read once at start-up, before the window is made.
#pragma once

#include "timer/core/LineList.h"
#include "timer/ui/SecondaryWindow.h"

namespace timer {

class InformationWindow : public SecondaryWindow {
    Q_OBJECT

public:
    explicit InformationWindow(const LineList& readMe, QWidget* parent = nullptr);
};

} // namespace timer
