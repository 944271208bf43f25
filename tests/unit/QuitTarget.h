// A stand-in for a running timer in another process: the QuitTarget program (QuitTargetProgram.cpp)
// keeping an endpoint under a title, for the tests of the requests between the programs.
#pragma once

#include <QProcess>
#include <QString>

namespace quit_testing {

class QuitTarget {
public:
    // How the target keeps its endpoint: beside others of its title, or as the only one.
    enum class Copies { Many, OnlyOne };

    explicit QuitTarget(const QString& title, Copies copies = Copies::Many);
    ~QuitTarget();
    QuitTarget(const QuitTarget&) = delete;
    QuitTarget& operator=(const QuitTarget&) = delete;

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
    static QuitTarget* firstToEnd(QuitTarget& one, QuitTarget& other);

private:
    // The first line the target printed: "ready", "another", or empty if none came in time.
    QByteArray firstLine();

    QProcess process_;
    QByteArray firstLine_;
    QByteArray later_;
    bool started_ = false;
};

// The path of the QuitTarget program.
QString quitTargetProgram();

} // namespace quit_testing
