// The information window: the installation's information text "ReadMe.txt" in a read-only box
// under a heading. The text is loaded once at start-up.
#pragma once

#include "LineList.h"
#include "SecondaryWindow.h"

class InformationWindow : public SecondaryWindow {
    Q_OBJECT

public:
    explicit InformationWindow(QWidget* parent = nullptr);

    // The information text. Built in: 167 empty lines, kept when the file cannot be read.
    const LineList& readMe() const { return readMe_; }

private:
    LineList readMe_;
};
