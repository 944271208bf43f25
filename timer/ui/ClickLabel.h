// A text label that acts as a button, for the main window's "История:": a click, Space or Return
// while it has the keyboard focus (it is in the tab order; a click does not take the focus), or
// the press action of assistive technology. It looks like any label, with the style's focus
// frame while the focus came from the keyboard, as a button has it.
#pragma once

#include <QLabel>

namespace timer {

class ClickLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

    // What a click does.
    void activate() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace timer
