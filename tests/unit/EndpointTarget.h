// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for a running timer in another process: the EndpointTarget program
// (EndpointTargetProgram.cpp) keeping a request server under a title, as the only program of the
// title or beside others, for the tests of the requests between the programs.
#pragma once

#include <QProcess>
#include <QString>

namespace endpoint_testing {

class EndpointTarget {
public:
    // How the target keeps its endpoint: beside others of its title, or holding the one-copy
    // lock of the title, or holding it and saying it is closing.
    enum class Copies { Many, OnlyOne, OnlyOneClosing };

    explicit EndpointTarget(const QString& title, Copies copies = Copies::Many);
    ~EndpointTarget();
    EndpointTarget(const EndpointTarget&) = delete;
    EndpointTarget& operator=(const EndpointTarget&) = delete;

    // Waits until the target has said whether it listens (at most a generous while); true once
    // it prints "ready".
    bool ready();
    // Copies::OnlyOne: true when the target found the title held by another program and ended
    // with exit code 0 without listening.
    bool foundAnother();
    qint64 pid() const { return process_.processId(); }
    // Waits until the process has ended (at most a generous while, so that a failure cannot
    // hang the suite); true when it ended with exit code 0 after printing "quit".
    bool endsAfterQuit();
    bool running() const { return process_.state() == QProcess::Running; }
    // Waits until the target has printed "raise" for a raise request (at most a generous while);
    // how many it has printed by then.
    int raisesTaken();
    void kill();
    // Waits until one of the two has ended; that one, or nullptr when neither ends in time.
    static EndpointTarget* firstToEnd(EndpointTarget& one, EndpointTarget& other);

private:
    // The first line the target printed: "ready", "another", or empty if none came in time.
    QByteArray firstLine();

    QProcess process_;
    QByteArray firstLine_;
    QByteArray later_;
    bool started_ = false;
};

// The path of the EndpointTarget program.
QString endpointTargetProgram();

} // namespace endpoint_testing
