// The information window: the installation's information text "ReadMe.txt" in a read-only box
// under a heading. The text is loaded once at start-up.
#pragma once

#include "LineList.h"
#include "SecondaryWindow.h"

class LineListView;
class QLabel;

class TForm5 : public SecondaryWindow {
    Q_OBJECT

public:
    explicit TForm5(QWidget* parent = nullptr);

    QLabel* Label1;
    // The information text. Built in: 167 empty lines, kept when the file cannot be read.
    LineList Text;
    LineListView* TextView;

    // Loads the information text from "ReadMe.txt".
    void FormCreate();
};
