/*
 * Runs the QuitTarget program as a child process and judges it by its standard output and exit
 * code. The constructor starts it, and the first line it prints tells whether it listens. Later
 * output gathers in later_, shared by raisesTaken and endsAfterQuit. Call ready or foundAnother
 * before those two, as their readAll would swallow the first line.
 */
#include "QuitTarget.h"

namespace quit_testing {

namespace {

// Generous limits that only keep a broken test from hanging the suite.
constexpr int StartLimitMs = 20000;
constexpr int EndLimitMs = 20000;

} // namespace

QString quitTargetProgram() {
    return QStringLiteral(QUIT_TARGET_PROGRAM);
}

QuitTarget::QuitTarget(const QString& title, Copies copies) {
    process_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    const QString mode =
        copies == Copies::OnlyOne ? QStringLiteral("sole") : QStringLiteral("listen");
    process_.start(quitTargetProgram(), {mode, title});
    started_ = process_.waitForStarted(StartLimitMs);
}

QuitTarget::~QuitTarget() {
    kill();
}

QByteArray QuitTarget::firstLine() {
    // An empty result is not final: the next call waits again.
    if (started_ && firstLine_.isEmpty()) {
        while (!process_.canReadLine() && process_.waitForReadyRead(StartLimitMs)) {
        }
        firstLine_ = process_.readLine();
    }
    return firstLine_;
}

bool QuitTarget::ready() {
    return firstLine() == "ready\n";
}

bool QuitTarget::foundAnother() {
    if (firstLine() != "another\n")
        return false;
    // waitForFinished returns false for a process that has already ended, so the state is checked
    // first.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(EndLimitMs))
        return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

int QuitTarget::raisesTaken() {
    later_ += process_.readAll();
    while (!later_.contains("raise\n") && process_.waitForReadyRead(EndLimitMs))
        later_ += process_.readAll();
    // The count is a running total; with one raise already in later_, nothing waits for a second.
    return static_cast<int>(later_.count("raise\n"));
}

bool QuitTarget::endsAfterQuit() {
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(EndLimitMs))
        return false;
    later_ += process_.readAll();
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0 &&
           later_.endsWith("quit\n");
}

QuitTarget* QuitTarget::firstToEnd(QuitTarget& one, QuitTarget& other) {
    // A pass waits up to 50 ms on each target, so 200 passes make 20000 ms.
    for (int waited = 0; waited < EndLimitMs; waited += 100) {
        for (QuitTarget* target : {&one, &other})
            if (target->process_.state() == QProcess::NotRunning ||
                target->process_.waitForFinished(50))
                return target;
    }
    return nullptr;
}

void QuitTarget::kill() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(EndLimitMs);
    }
}

} // namespace quit_testing
