// The work timer: sets the application title, builds its windows and runs the message loop
// until the main window is closed, another program asks it to quit, or the user's session ends.
// One timer runs at a time: two would save over each other's histories.
#include "FirstStart.h"
#include "Resources.h"
#include "TimerWindows.h"
#include "platform/DesktopSession.h"
#include "platform/ErrorBox.h"
#include "platform/QuitEndpoint.h"
#include "platform/SessionEnd.h"

#include <QApplication>
#include <cstdio>

namespace {

const QString Title = QStringLiteral("VAROZ");

// Shows the main window in front of the others, as a start of the timer would have it.
void bringForward(QWidget& window) {
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    // An open error box stays in front of the window it blocks.
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->raise();
        box->activateWindow();
    }
}

} // namespace

int main(int argc, char** argv) {
    // Packaging: --help, --version and bad arguments are answered without a window.
    TimerOptions options;
    if (const std::optional<int> status = answerCommandLine(argc, argv, options))
        return *status;
    platform::prepareDesktopSession(QStringLiteral("VAROZ"), QStringLiteral("io.zul.VAROZ"));
    QApplication app(argc, argv);
    // The program ends only by the ways below. The main window is a tool window, which Qt does
    // not count as a primary window, so closing an error box would otherwise count as closing
    // the last window and end the program without its close handler.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setApplicationTitle(Title);
    QApplication::setWindowIcon(timerIcon());
    platform::QuitEndpoint quitRequests(Title, platform::QuitEndpoint::Copies::OnlyOne);
    if (quitRequests.anotherRunning()) {
        // A second start brings the running timer forward instead, before it opens a sound or
        // a file.
        platform::postRaiseRequest(Title);
        return 0;
    }
    platform::SessionEnd sessionEnd;

    std::unique_ptr<platform::SoundOutput> sound;
    std::unique_ptr<TimerWindows> windows;

    // Requests are connected before the windows are built: an error box during start-up runs
    // the event loop, and a request taken there must not be lost. Until the windows are built
    // nothing has been recorded, so a quit request or the end of the session then ends the
    // program without saving, once start-up has come back from the box.
    bool endedDuringStartup = false;
    const auto endDuringStartup = [&] {
        endedDuringStartup = true;
        // Later start-up errors are only reported, not shown in boxes nobody will close.
        platform::setErrorBoxSink([](const QString&, const QString& text) {
            std::fprintf(stderr, "VAROZ: %s\n", qPrintable(text));
        });
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    };

    // A quit request ends the program at once: no close handler, nothing saved, no more ticks.
    QObject::connect(&quitRequests, &platform::QuitEndpoint::quitRequested, &app, [&] {
        if (!windows) {
            endDuringStartup();
            return;
        }
        windows->mainWindow->stopTicking();
        QCoreApplication::exit(0);
    });
    QObject::connect(&quitRequests, &platform::QuitEndpoint::raiseRequested, &app, [&] {
        if (windows)
            bringForward(*windows->mainWindow);
        else if (QWidget* box = QApplication::activeModalWidget())
            box->raise();
    });
    // Saves without a window to show what went wrong: it goes to the log.
    const auto save = [](const auto& saving) {
        try {
            for (const std::string& note : saving())
                std::fprintf(stderr, "VAROZ: %s\n", note.c_str());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "VAROZ: %s\n", error.what());
        }
    };
    // The session manager's save request (a checkpoint, or a logout that may yet be cancelled)
    // saves the day so far, and the timer and its session go on.
    QObject::connect(&sessionEnd, &platform::SessionEnd::saveRequested, &app, [&] {
        if (windows)
            save([&] { return windows->workDay.saveProgress(); });
    });
    // The end of the session saves what the close would, so the day's work is not lost.
    QObject::connect(&sessionEnd, &platform::SessionEnd::ending, &app, [&] {
        if (!windows) {
            endDuringStartup();
            return;
        }
        windows->mainWindow->stopTicking();
        save([&] { return windows->workDay.saveAll(); });
        QCoreApplication::exit(0);
    });

    try {
        // Packaging: from an installed tree, lay out the user's folder and ask for the password.
        prepareInstallation(options);
        if (endedDuringStartup)
            return 0;
        sound = std::make_unique<platform::SoundOutput>();
        windows = std::make_unique<TimerWindows>(*sound);
    } catch (const platform::Error& error) {
        platform::showFatalStartupError(error);
        return 1;
    }
    if (endedDuringStartup)
        return 0;
    windows->mainWindow->setQuitEndpoint(&quitRequests);
    return QApplication::exec();
}
