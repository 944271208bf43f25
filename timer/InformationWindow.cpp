/*
 * Builds a window with a heading above a text box, and loads the text last, when the view is
 * already following the list.
 */
#include "InformationWindow.h"

#include "LineListView.h"
#include "Resources.h"
#include "common/InstallPaths.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

InformationWindow::InformationWindow(QWidget* parent)
    : SecondaryWindow(QStringLiteral("ZUL Information Window"), QSize(441, 352), std::nullopt,
                      parent),
      readMe(LineList::emptyLines(167)) {
    setWindowIcon(timerIcon());

    heading = new QLabel(QStringLiteral("VAROZ - Информация"), this);
    heading->setFont(platform::layoutFont(19, true));
    // The size depends on the font, so this comes after the font is set.
    heading->adjustSize();
    heading->move(8, 8);

    // The view shows the built-in empty lines until the load signals a change.
    readMeView = new LineListView(readMe, this);
    readMeView->setGeometry(8, 40, 425, 305);
    readMeView->setFont(platform::layoutFont(13));
    QPalette colours = readMeView->palette();
    colours.setColor(QPalette::Base, QColor(255, 251, 240));
    readMeView->setPalette(colours);

    // A failed read is caught here, so the window is still constructed.
    platform::guarded([this] { loadReadMe(); });
}

void InformationWindow::loadReadMe() {
    readMe.loadFile(common::install::ReadMeFile);
}
