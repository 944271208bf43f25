// The work timer: one timer per user, which runs from its start-up until the main window is
// closed, another program asks it to quit, or the user's session ends (TimerApp).
#include "TimerApp.h"
#include "platform/DesktopSession.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareDesktopSession(QStringLiteral("VAROZ"), QStringLiteral("io.zul.VAROZ"));
    QApplication app(argc, argv);
    TimerApp timer;
    return timer.run();
}
