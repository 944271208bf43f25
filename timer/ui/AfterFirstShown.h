// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class QWidget;

namespace timer {

// Runs a function once, as soon as a shown window has first reached the screen and been drawn
// there: work that the window does not need waits until then, instead of holding up its map and
// first picture. A window that the window manager keeps off the screen (on another workspace,
// say) gets the function after a patience all the same. Nothing runs once this is destroyed.
class AfterFirstShown : public QObject {
public:
    AfterFirstShown(QWidget& window, std::chrono::milliseconds patience,
                    std::function<void()> then);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // From the event loop, after the expose event that draws the window has been handled.
    void runSoon();
    void run();

    std::function<void()> then_;
    QTimer patience_;
};

} // namespace timer
