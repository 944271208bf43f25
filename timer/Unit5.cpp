/*
 * Puts a heading and a tinted text view into a window and, as the last step of construction, loads
 * the ReadMe file into the list behind that view.
 */
#include "Unit5.h"

#include "Fonts.h"
#include "LineListView.h"
#include "Resources.h"
#include "common/InstallPaths.h"
#include "platform/ErrorBox.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

TForm5::TForm5(QWidget* parent)
    : SecondaryWindow(QStringLiteral("ZUL Information Window"), QSize(441, 352), std::nullopt,
                      parent),
      Text(LineList::emptyLines(167)) {
    setWindowIcon(timerIcon());

    Label1 = new QLabel(QStringLiteral("VAROZ - Информация"), this);
    Label1->setFont(msSansSerif(19, true));
    Label1->adjustSize();
    Label1->move(8, 8);

    TextView = new LineListView(Text, this);
    TextView->setGeometry(8, 40, 425, 305);
    TextView->setFont(msSansSerif(13));
    QPalette colours = TextView->palette();
    colours.setColor(QPalette::Base, QColor(255, 251, 240));
    TextView->setPalette(colours);

    // Runs after the view over Text has been built; nothing in the constructor depends on the load
    // having worked.
    platform::guarded([this] { FormCreate(); });
}

void TForm5::FormCreate() {
    Text.LoadFile(common::install::ReadMeFile);
}
