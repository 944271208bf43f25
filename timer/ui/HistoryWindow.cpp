// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/HistoryWindow.h"

#include "platform/Fonts.h"
#include "platform/LayoutColours.h"
#include "timer/ui/LineListView.h"
#include "timer/ui/Resources.h"

#include <QPushButton>

namespace timer {

HistoryWindow::HistoryWindow(const LineList& allTimeHistory, QWidget* parent)
    : SecondaryWindow(QStringLiteral("И с т о р и я :"), QStringLiteral("История за всё время"),
                      QSize(192, 388), QPoint(-1, 0), parent) {
    setWindowIcon(timerIcon());

    auto* view = new LineListView(allTimeHistory, this);
    view->setObjectName(QStringLiteral("allTimeHistoryView"));
    view->setGeometry(8, 8, 177, 353);
    view->setFont(platform::layoutFont(11, true));
    platform::fixColourPair(view, {{QPalette::Base, QPalette::Text}}, platform::tooltipColours);
    view->setAccessibleName(QStringLiteral("История за всё время"));
    view->setAccessibleDescription(
        QStringLiteral("Число записей, затем прошедшие дни с их общей работой"));

    auto* clearButton = new QPushButton(QStringLiteral("C"), this);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    clearButton->setGeometry(168, 368, 17, 17);
    clearButton->setAccessibleDescription(QStringLiteral("Очистить историю за всё время"));
    connect(clearButton, &QPushButton::clicked, this, &HistoryWindow::clearRequested);

    setTabOrder(view, clearButton);
}

} // namespace timer
