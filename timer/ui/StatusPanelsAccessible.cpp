// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/StatusPanelsAccessible.h"

#include "timer/ui/StatusPanels.h"

#include <QPointer>

namespace timer {

namespace {

// One panel: a part of the status bar widget, not a widget of its own.
class PanelAccessible : public QAccessibleInterface {
public:
    PanelAccessible(StatusPanels* panels, int panel) : panels_(panels), panel_(panel) {}

    bool isValid() const override { return panels_; }
    // A panel has no QObject of its own, so Qt cannot find its interface through one; it is
    // reached by its registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QAccessibleInterface* bar = parent();
        return bar ? bar->window() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(panels_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        // Only the name is answered; other kinds of text, or a bar already destroyed, give an
        // empty string.
        return t == QAccessible::Name && panels_ ? panels_->panelText(panel_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!panels_)
            return {};
        // panelRect is in the bar's coordinates, while accessibility clients expect screen
        // coordinates.
        const QRect local = panels_->panelRect(panel_);
        return QRect(panels_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !panels_ || !panels_->isVisible();
        return state;
    }

private:
    // Becomes null when the widget is destroyed, which the methods above test for.
    QPointer<StatusPanels> panels_;
    int panel_;
};

} // namespace

StatusPanelsAccessible::StatusPanelsAccessible(StatusPanels* panels)
    : QAccessibleWidget(panels, QAccessible::StatusBar) {}

StatusPanelsAccessible::~StatusPanelsAccessible() {
    // Registered interfaces belong to QAccessible's cache, so they are deleted through it by id.
    for (const QAccessible::Id id : panelIds_)
        QAccessible::deleteAccessibleInterface(id);
}

StatusPanels* StatusPanelsAccessible::panels() const {
    return static_cast<StatusPanels*>(widget());
}

int StatusPanelsAccessible::childCount() const {
    return panels()->panelCount();
}

QAccessibleInterface* StatusPanelsAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    // Makes all missing panels at once, in order: with four panels, a first call for index 2
    // registers 0 to 3.
    while (static_cast<int>(panelIds_.size()) < childCount()) {
        const int panel = static_cast<int>(panelIds_.size());
        panelIds_.push_back(
            QAccessible::registerAccessibleInterface(new PanelAccessible(panels(), panel)));
    }
    return QAccessible::accessibleInterface(panelIds_[static_cast<std::size_t>(index)]);
}

// Searches only the interfaces already made, and creates none; anything else gives -1.
int StatusPanelsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (int index = 0; index < static_cast<int>(panelIds_.size()); ++index)
        if (QAccessible::accessibleInterface(panelIds_[static_cast<std::size_t>(index)]) == child)
            return index;
    return -1;
}

// Takes screen coordinates, the reverse of the mapping in a panel's rect(); a point outside the
// panels gives null.
QAccessibleInterface* StatusPanelsAccessible::childAt(int x, int y) const {
    const QPoint local = panels()->mapFromGlobal(QPoint(x, y));
    for (int index = 0; index < childCount(); ++index)
        if (panels()->panelRect(index).contains(local))
            return child(index);
    return nullptr;
}

} // namespace timer
