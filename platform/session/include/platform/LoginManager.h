// SPDX-License-Identifier: GPL-3.0-or-later
// The system's login manager (logind, org.freedesktop.login1 on the system bus), as far as the
// timer needs it: the computer going to sleep and waking up. Without a system bus or a login
// manager nothing is said, nothing is reported and nothing waits: whether one is there is asked
// without waiting for the answer.
#pragma once

#include <QObject>

namespace platform {

class LoginManager : public QObject {
    Q_OBJECT

public:
    explicit LoginManager(QObject* parent = nullptr);

signals:
    // The answer to whether a login manager is there (emitted once, soon after construction).
    void presenceKnown(bool present);
    void goingToSleep();
    void wokeUp();

private slots:
    void takePrepareForSleep(bool start);
};

} // namespace platform
