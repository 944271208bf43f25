// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for a running timer, for the tests of the requests between the programs.
//   EndpointTarget listen <title>  keeps a request server with the title, prints "ready" once it
//                                  listens, "raise" for each raise request, and on a quit
//                                  request prints "quit" and ends with exit code 0;
//   EndpointTarget sole <title>    the same as the only program of the title, holding its
//                                  one-copy lock; when another one holds it, prints "another"
//                                  and ends with exit code 0;
//   EndpointTarget closing <title> the same as sole, saying beside the lock that it is closing;
//   EndpointTarget post <title>    asks a program with the title to quit; exit code 0 when one
//                                  took the request, 1 when none did;
//   EndpointTarget raise <title>   asks it to come to the front, in the same way.
#include "platform/RequestClient.h"
#include "platform/RequestServer.h"
#include "platform/SingleInstanceLock.h"

#include <QCoreApplication>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view QuitLine = "quit\n";
constexpr std::string_view RaiseLine = "raise\n";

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
        return platform::RequestClient(title).post(QuitLine) ? 0 : 1;
    if (mode == "raise")
        return platform::RequestClient(title).post(RaiseLine) ? 0 : 1;
    if (mode != "listen" && mode != "sole" && mode != "closing")
        return 2;

    std::optional<platform::SingleInstanceLock> lock;
    if (mode == "sole" || mode == "closing") {
        lock.emplace(title);
        if (lock->anotherRunning()) {
            say("another");
            return 0;
        }
        if (!lock->held())
            return 3;
        if (mode == "closing")
            lock->setClosing(true);
    }
    platform::RequestServer server(title);
    if (!server.isListening())
        return 3;
    server.take(QuitLine, [] {
        say("quit");
        QCoreApplication::exit(0);
        return std::nullopt;
    });
    server.take(RaiseLine, [] {
        say("raise");
        return std::nullopt;
    });
    say("ready");
    return application.exec();
}
