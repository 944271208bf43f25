// The work timer: one timer per user, which runs from its start-up until the main window is
// closed, another program asks it to quit, or the user's session ends (TimerApp).
#include "TimerApp.h"
#include "common/Identity.h"
#include "platform/DesktopSession.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareDesktopSession(QString::fromLatin1(common::identity::TimerTitle),
                                    QString::fromLatin1(common::identity::DesktopId));
    QApplication app(argc, argv);
    TimerApp timer;
    return timer.run();
}
