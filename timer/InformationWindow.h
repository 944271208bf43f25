// The information window: the installation's information text "ReadMe.txt" in a read-only box
// under a heading. The text is loaded once at start-up.
#pragma once

#include "LineList.h"
#include "SecondaryWindow.h"

class LineListView;
class QLabel;

class InformationWindow : public SecondaryWindow {
    Q_OBJECT

public:
    explicit InformationWindow(QWidget* parent = nullptr);

    QLabel* heading;
    // The information text. Built in: 167 empty lines, kept when the file cannot be read.
    LineList readMe;
    LineListView* readMeView;

    // Loads the information text from "ReadMe.txt".
    void loadReadMe();
};
