// A stand-in for a running timer, for the tests of the requests between the programs.
//   QuitTarget listen <title>  keeps an endpoint with the title, prints "ready" once it listens,
//                              "raise" for each raise request, and on a quit request prints
//                              "quit" and ends with exit code 0;
//   QuitTarget sole <title>    the same as the only program of the title; when another one
//                              holds it, prints "another" and ends with exit code 0;
//   QuitTarget post <title>    asks a program with the title to quit; exit code 0 when one
//                              took the request, 1 when none did;
//   QuitTarget raise <title>   asks it to come to the front, in the same way.
#include "platform/QuitEndpoint.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString title = QString::fromLocal8Bit(argv[2]);
    const std::string_view mode = argv[1];
    if (mode == "post")
        return platform::postQuitRequest(title) ? 0 : 1;
    if (mode == "raise")
        return platform::postRaiseRequest(title) ? 0 : 1;
    if (mode != "listen" && mode != "sole")
        return 2;

    platform::QuitEndpoint endpoint(title, mode == "sole" ? platform::QuitEndpoint::Copies::OnlyOne
                                                          : platform::QuitEndpoint::Copies::Many);
    if (endpoint.anotherRunning()) {
        say("another");
        return 0;
    }
    if (!endpoint.isListening())
        return 3;
    QObject::connect(&endpoint, &platform::QuitEndpoint::quitRequested, [] {
        say("quit");
        QCoreApplication::exit(0);
    });
    QObject::connect(&endpoint, &platform::QuitEndpoint::raiseRequested, [] { say("raise"); });
    say("ready");
    return application.exec();
}
