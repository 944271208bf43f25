// The work timer: sets the application title, builds its windows and runs the message loop
// until the main window is closed, another program asks it to quit, or the user's session ends.
#include "Resources.h"
#include "TimerWindows.h"
#include "platform/DesktopSession.h"
#include "platform/ErrorBox.h"
#include "platform/QuitEndpoint.h"
#include "platform/SessionEnd.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    platform::prepareDesktopSession(QStringLiteral("VAROZ"), QStringLiteral("io.zul.VAROZ"));
    QApplication app(argc, argv);
    // The program ends only by the ways below. The main window is a tool window, which Qt does
    // not count as a primary window, so closing an error box would otherwise count as closing
    // the last window and end the program without its close handler.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setApplicationTitle(QStringLiteral("VAROZ"));
    QApplication::setWindowIcon(timerIcon());
    platform::QuitEndpoint quitRequests(QStringLiteral("VAROZ"));
    platform::SessionEnd sessionEnd;

    std::unique_ptr<platform::SoundOutput> sound;
    std::unique_ptr<TimerWindows> windows;
    try {
        sound = std::make_unique<platform::SoundOutput>();
        windows = std::make_unique<TimerWindows>(*sound);
    } catch (const platform::Error& error) {
        platform::showFatalStartupError(error);
        return 1;
    }
    MainWindow& main = *windows->mainWindow;
    main.setQuitEndpoint(&quitRequests);

    // A quit request ends the program at once: no close handler, nothing saved, no more ticks.
    QObject::connect(&quitRequests, &platform::QuitEndpoint::quitRequested, &app, [&] {
        main.stopTicking();
        QCoreApplication::exit(0);
    });
    // The end of the session saves what the close would, so the day's work is not lost.
    QObject::connect(&sessionEnd, &platform::SessionEnd::ending, &app, [&] {
        main.stopTicking();
        try {
            for (const std::string& note : windows->workDay.saveAll())
                std::fprintf(stderr, "VAROZ: %s\n", note.c_str());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "VAROZ: %s\n", error.what());
        }
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}
