// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/AfterFirstShown.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace timer {

AfterFirstShown::AfterFirstShown(QWidget& window, std::chrono::milliseconds patience,
                                 std::function<void()> then)
    : then_(std::move(then)) {
    patience_.setSingleShot(true);
    connect(&patience_, &QTimer::timeout, this, &AfterFirstShown::run);
    patience_.start(patience);
    // A window never shown has nothing to watch: its patience runs the function.
    QWindow* handle = window.windowHandle();
    if (!handle)
        return;
    // Already on the screen when a box held up the start-up meanwhile.
    if (handle->isExposed())
        runSoon();
    else
        handle->installEventFilter(this);
}

bool AfterFirstShown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        watched->removeEventFilter(this);
        runSoon();
    }
    return false;
}

void AfterFirstShown::runSoon() {
    QMetaObject::invokeMethod(this, &AfterFirstShown::run, Qt::QueuedConnection);
}

void AfterFirstShown::run() {
    if (!then_)
        return;
    patience_.stop();
    const std::function<void()> then = std::move(then_);
    then_ = nullptr;
    then();
}

} // namespace timer
