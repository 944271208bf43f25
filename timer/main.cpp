// SPDX-License-Identifier: GPL-3.0-or-later
// The work timer: one timer per user, which runs from its start-up until the main window is
// closed, another program asks it to quit, or the user's session ends (TimerApp). With one of
// the options for the running timer (ControlCommand) the program only sends that request; the
// other options (TimerCommandLine) are answered without a window or change how it starts. The
// window system is X where it can be reached, Wayland otherwise (DesktopSession), and a start
// that reaches neither says so in the log.
#include "common/Identity.h"
#include "platform/DesktopSession.h"
#include "timer/app/TimerApp.h"
#include "timer/core/ControlCommand.h"
#include "timer/core/TimerCommandLine.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    const timer::ControlCommand command = timer::parseControlCommand(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (command.action != timer::ControlCommand::Action::None || !command.usageError.empty())
        return static_cast<int>(timer::runControlCommand(command, stdout, stderr));
    timer::TimerOptions options;
    if (const std::optional<int> status = timer::answerCommandLine(argc, argv, options))
        return *status;

    const QString title = QString::fromLatin1(common::identity::TimerTitle);
    platform::prepareDesktopSession(title, QString::fromLatin1(common::identity::DesktopId));
    QApplication application(argc, argv);
    platform::tellWindowSystemLimits(title);
    timer::TimerApp timer(options);
    return timer.run();
}
