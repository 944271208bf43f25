/*
 * Sets a bold heading above a read-only list view at fixed pixel positions. The view refers to the
 * caller's list and does not copy it, so the list has to outlive the window.
 */
#include "InformationWindow.h"

#include "LineListView.h"
#include "Resources.h"
#include "platform/Fonts.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

namespace timer {

InformationWindow::InformationWindow(const LineList& readMe, QWidget* parent)
    : SecondaryWindow(QStringLiteral("ZUL Information Window"), QStringLiteral("Информация"),
                      QSize(441, 352), std::nullopt, parent) {
    setWindowIcon(timerIcon());

    auto* heading = new QLabel(QStringLiteral("VAROZ - Информация"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(platform::layoutFont(19, true));
    // Comes after setFont(), since the size is taken from the font, and no layout would correct it
    // later.
    heading->adjustSize();
    heading->move(8, 8);

    auto* view = new LineListView(readMe, this);
    view->setObjectName(QStringLiteral("readMeView"));
    // Leaves 441 - 8 - 425 = 8 pixels free at the right.
    view->setGeometry(8, 40, 425, 305);
    view->setFont(platform::layoutFont(13));
    QPalette colours = view->palette();
    colours.setColor(QPalette::Base, QColor(255, 251, 240));
    view->setPalette(colours);
    // Named by the heading over it.
    heading->setBuddy(view);
}

} // namespace timer
