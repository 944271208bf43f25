// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology sees of the status panels: a status bar whose parts are its panels,
// each a label named by the text it shows ("Timer:", the elapsed time, "Date:", the date). The
// texts are read when asked for; the elapsed time's change each second is not announced.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <vector>

namespace timer {

class StatusPanels;

class StatusPanelsAccessible : public QAccessibleWidget {
public:
    explicit StatusPanelsAccessible(StatusPanels* panels);
    ~StatusPanelsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    StatusPanels* panels() const;

    // The panels' interfaces, made when first asked for and kept as long as this one.
    mutable std::vector<QAccessible::Id> panelIds_;
};

} // namespace timer
