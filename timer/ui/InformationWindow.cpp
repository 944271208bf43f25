// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/InformationWindow.h"

#include "platform/Fonts.h"
#include "platform/LayoutColours.h"
#include "timer/ui/LineListView.h"
#include "timer/ui/Resources.h"

#include <QColor>
#include <QLabel>

namespace timer {

InformationWindow::InformationWindow(const LineList& readMe, QWidget* parent)
    : SecondaryWindow(QStringLiteral("ZUL Information Window"), QStringLiteral("Информация"),
                      QSize(441, 352), std::nullopt, parent) {
    setWindowIcon(timerIcon());

    auto* heading = new QLabel(QStringLiteral("VAROZ - Информация"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(platform::layoutFont(19, true));
    heading->adjustSize();
    heading->move(8, 8);

    auto* view = new LineListView(readMe, this);
    view->setObjectName(QStringLiteral("readMeView"));
    view->setGeometry(8, 40, 425, 305);
    view->setFont(platform::layoutFont(13));
    // Black on cream, whatever the theme's text colour.
    platform::fixColourPair(view, {{QPalette::Base, QPalette::Text}}, [](const QPalette&) {
        return platform::ColourPair{QColor(255, 251, 240), QColor(0, 0, 0)};
    });
    // Named by the heading over it.
    heading->setBuddy(view);
}

} // namespace timer
