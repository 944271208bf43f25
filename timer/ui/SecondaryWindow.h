// SPDX-License-Identifier: GPL-3.0-or-later
// What the timer's three secondary windows (settings, all-time history, information) share: a
// tool-window frame with only the close box, a fixed client size, the tooltip background, the
// regular "MS Sans Serif" 8 pt font, and the way they are shown and hidden. Each is created
// once, hidden, and lives until the program ends: showing makes it visible where it was last
// (the first time at its own first place), showing it while it is visible does nothing at all,
// and its close box only hides it, as Escape does. Return presses the focused button.
// Assistive technology knows it by a name of its own: the captions are spaced out letter by
// letter ("Н а с т р о й к и :"), which a screen reader would spell.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

namespace timer {

class SecondaryWindow : public QWidget {
    Q_OBJECT

public:
    // Makes the window visible at the place where it was last. When it is visible already,
    // nothing happens: it is not brought to the front, not moved and not reloaded.
    void showWindow();

protected:
    // name is the window's name for assistive technology. firstPosition is the outer top-left
    // corner (frame included) on the first show, from the top-left corner of the desktop's work
    // area (the screen less its panels); without one, the window is centred on the screen the
    // first time.
    SecondaryWindow(const QString& caption, const QString& name, QSize clientSize,
                    std::optional<QPoint> firstPosition, QWidget* parent);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPoint centredPosition();

    std::optional<QPoint> firstPosition_;
    // Where the window was when it was last hidden; empty until it has been shown.
    std::optional<QPoint> lastPosition_;
};

} // namespace timer
