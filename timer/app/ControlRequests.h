// SPDX-License-Identifier: GPL-3.0-or-later
// The requests of other programs to the running timer, each line to its handler in one table:
// quit (TimerEndings), raise, and the command line's start, stop, toggle and status, which act
// once start-up is done and are refused while the timer ends or its close runs. While the
// uninstaller runs, a command is refused at once, its caller told so, and is never carried out
// later; a raise is taken when the wait is over. A command that fails answers its caller with the
// message and shows it in the error box, one such box at a time: while one is open, a further
// failure is only answered.
#pragma once

#include "common/ControlProtocol.h"
#include "timer/core/WorkDay.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class RequestServer;
}

namespace timer {

class TimerEndings;
class UninstallerWait;

class ControlRequests : public QObject {
public:
    // From now on the server is given every request's line. showMainWindow brings the main
    // window to the front.
    ControlRequests(platform::RequestServer& server, WorkDay& workDay, TimerEndings& endings,
                    const UninstallerWait& uninstallerWait, std::function<void()> showMainWindow,
                    QObject* parent = nullptr);

    ControlRequests(const ControlRequests&) = delete;
    ControlRequests& operator=(const ControlRequests&) = delete;

    // The running timer comes to the front; an open error box stays in front of the window it
    // blocks.
    void raise();
    // Once the uninstaller has ended: a raise that came meanwhile, and the box of a command that
    // failed just before the wait; dropped when the timer no longer runs.
    void takeWhatCameDuringTheWait();

private:
    // The answer to a request of the command line; none to quit and raise.
    std::optional<std::string> take(common::control_protocol::Request request);
    std::string answerCommand(common::control_protocol::Request request);
    void showCommandFailure(std::string message);

    WorkDay& workDay_;
    TimerEndings& endings_;
    const UninstallerWait& uninstallerWait_;
    std::function<void()> showMainWindow_;
    bool raiseAfterTheWait_ = false;
    // The box of a command that failed just before the wait.
    std::optional<std::string> failureAfterTheWait_;
    // The error box of a failed command is open or about to open.
    bool commandBoxDue_ = false;
};

} // namespace timer
