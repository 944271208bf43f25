/*
 * Shows the all-time history in a small window whose one button replaces that history with the
 * clean template. Construction builds the view over CBH first and then loads the history file into
 * CBH. The button works on the same list and writes the result to the history file.
 */
#include "Unit4.h"

#include "Fonts.h"
#include "LineListView.h"
#include "Resources.h"
#include "common/InstallPaths.h"
#include "platform/ErrorBox.h"

#include <QPalette>
#include <QPushButton>

TForm4::TForm4(QWidget* parent)
    : SecondaryWindow(QStringLiteral("И с т о р и я :"), QSize(192, 388), QPoint(-1, 0), parent),
      CBH(LineList::emptyLines(66, "1\r\n")) {
    setWindowIcon(timerIcon());

    CBHView = new LineListView(CBH, this);
    CBHView->setGeometry(8, 8, 177, 353);
    CBHView->setFont(msSansSerif(11, true));
    QPalette colours = CBHView->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
    CBHView->setPalette(colours);

    Button1 = new QPushButton(QStringLiteral("C"), this);
    Button1->setGeometry(168, 368, 17, 17);
    connect(Button1, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { Button1Click(); }); });

    setTabOrder(CBHView, Button1);

    platform::guarded([this] { FormCreate(); });
}

void TForm4::FormCreate() {
    CBH.LoadFile(common::install::AllTimeHistoryFile);
}

// The save comes last, so a template load that throws leaves the history file on disk as it was.
void TForm4::Button1Click() {
    CBH.ReplaceLine(0, "1");
    CBH.LoadFile(common::install::CleanTemplateFile);
    CBH.SaveFile(common::install::AllTimeHistoryFile);
}
