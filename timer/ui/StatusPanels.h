// SPDX-License-Identifier: GPL-3.0-or-later
// A status bar of text panels side by side. Each panel's right edge lies at the sum of the
// widths before it plus its own; the last panel runs to the right end of the bar. Changing a
// panel repaints only that panel, so the once-a-second update stays cheap. Assistive technology
// reads each panel's text (StatusPanelsAccessible).
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace timer {

class StatusPanels : public QWidget {
    Q_OBJECT

public:
    StatusPanels(std::vector<int> widths, QStringList texts, QWidget* parent = nullptr);
    int panelCount() const { return static_cast<int>(widths_.size()); }
    QString panelText(int panel) const { return texts_.value(panel); }
    void setPanelText(int panel, const QString& text);
    QRect panelRect(int panel) const;
    // Where the panel's text is drawn: inside its sunken frame, with a small margin.
    QRect panelTextRect(int panel) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect panelFrame(int panel) const;

    std::vector<int> widths_;
    QStringList texts_;
};

} // namespace timer
