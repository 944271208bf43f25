// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/StatusPanels.h"

#include "platform/AccessibleWidgets.h"
#include "timer/ui/StatusPanelsAccessible.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

namespace timer {

StatusPanels::StatusPanels(std::vector<int> widths, QStringList texts, QWidget* parent)
    : QWidget(parent), widths_(std::move(widths)), texts_(std::move(texts)) {
    platform::makeAccessibleAs(staticMetaObject, [](QWidget* panels) -> QAccessibleInterface* {
        return new StatusPanelsAccessible(static_cast<StatusPanels*>(panels));
    });
    // The background fill erases the old text before paintEvent draws the new one.
    setAutoFillBackground(true);
}

void StatusPanels::setPanelText(int panel, const QString& text) {
    if (panel < 0 || panel >= texts_.size() || texts_[panel] == text)
        return;
    texts_[panel] = text;
    update(panelRect(panel));
}

// With widths 50, 100, 80 in a bar 300 wide, panel 1 spans 50 to 150 and panel 2 spans 150 to 300,
// its own 80 unused.
QRect StatusPanels::panelRect(int panel) const {
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += widths_[static_cast<std::size_t>(i)];
    const bool last = panel == static_cast<int>(widths_.size()) - 1;
    const int right = last ? width() : left + widths_[static_cast<std::size_t>(panel)];
    return QRect(left, 0, right - left, height());
}

QRect StatusPanels::panelTextRect(int panel) const {
    return panelFrame(panel).adjusted(3, 0, -2, 0);
}

// Leaves 2 pixels free above and to the right, so neighbouring frames do not touch.
QRect StatusPanels::panelFrame(int panel) const {
    return panelRect(panel).adjusted(0, 2, -2, 0);
}

void StatusPanels::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (int panel = 0; panel < static_cast<int>(widths_.size()); ++panel) {
        // A tick repaints the elapsed time alone: the other panels' texts are not laid out again.
        if (!event->rect().intersects(panelRect(panel)))
            continue;
        QStyleOptionFrame frame;
        // initFrom sets the rectangle and state for the whole widget, so the panel's own values
        // must come after it.
        frame.initFrom(this);
        frame.rect = panelFrame(panel);
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(panelTextRect(panel), Qt::AlignVCenter | Qt::AlignLeft,
                         texts_.value(panel));
    }
}

} // namespace timer
