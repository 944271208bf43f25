// SPDX-License-Identifier: GPL-3.0-or-later
// The one-second tick. It fires once per wall-clock second, a few milliseconds after the second
// begins, and re-aligns itself to the clock at every tick, so that under normal load no second
// is skipped or seen twice and late ticks do not accumulate drift. The next tick is scheduled
// before the handler runs, so a modal box opened by the handler does not hold up the ticks.
#pragma once

#include <QObject>
#include <QTimer>

namespace platform {

class SecondTimer : public QObject {
    Q_OBJECT

public:
    explicit SecondTimer(QObject* parent = nullptr);

    // Switching on a timer that is on changes nothing, not even the rhythm of its ticks.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

signals:
    void timeout();

private:
    void schedule();
    void fire();

    QTimer timer_;
    bool enabled_ = false;
};

} // namespace platform
