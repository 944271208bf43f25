// SPDX-License-Identifier: GPL-3.0-or-later
// A text label that acts as a button, for the main window's "История:": a click, Space or Return
// while it has the keyboard focus (it is in the tab order; a click does not take the focus), or
// the press action of assistive technology. It looks like a plain label, with the style's focus
// frame while the focus came from the keyboard, as a button has it. It draws its text itself: a
// QLabel that takes the focus builds a text document when it is first shown, which would load
// the fonts before the main window is on screen.
#pragma once

#include <QString>
#include <QWidget>

namespace timer {

class ClickLabel : public QWidget {
    Q_OBJECT

public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;

    // What a click does.
    void activate() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace timer
