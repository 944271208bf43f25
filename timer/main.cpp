// The work timer: one timer per user, which runs from its start-up until the main window is
// closed, another program asks it to quit, or the user's session ends (TimerApp). With one of
// the command line's options (ControlCommand) the program only sends that to the running timer.
#include "ControlCommand.h"
#include "TimerApp.h"
#include "common/Identity.h"
#include "platform/DesktopSession.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    const ControlCommand command =
        parseControlCommand(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (command.action != ControlCommand::Action::None || !command.usageError.empty())
        return static_cast<int>(runControlCommand(command, stdout, stderr));

    platform::prepareDesktopSession(QString::fromLatin1(common::identity::TimerTitle),
                                    QString::fromLatin1(common::identity::DesktopId));
    QApplication app(argc, argv);
    TimerApp timer;
    return timer.run();
}
