// A stand-in for a running timer, for the tests of the quit request across processes.
//   QuitTarget listen <title>  keeps an endpoint with the title, prints "ready" once it listens,
//                              and on a quit request prints "quit" and ends with exit code 0;
//   QuitTarget post <title>    asks a program with the title to quit; exit code 0 when one
//                              took the request, 1 when none did.
#include "platform/QuitEndpoint.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString title = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "post") == 0)
        return platform::postQuitRequest(title) ? 0 : 1;
    if (std::strcmp(argv[1], "listen") != 0)
        return 2;

    platform::QuitEndpoint endpoint(title);
    if (!endpoint.isListening())
        return 3;
    QObject::connect(&endpoint, &platform::QuitEndpoint::quitRequested, [] {
        std::puts("quit");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}
