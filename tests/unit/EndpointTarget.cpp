// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit/EndpointTarget.h"

namespace endpoint_testing {

namespace {

// Generous limits that only keep a broken test from hanging the suite.
constexpr int StartLimitMs = 20000;
constexpr int EndLimitMs = 20000;

} // namespace

QString endpointTargetProgram() {
    return QStringLiteral(ENDPOINT_TARGET_PROGRAM);
}

EndpointTarget::EndpointTarget(const QString& title, Copies copies) {
    process_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    const QString mode = copies == Copies::OnlyOne          ? QStringLiteral("sole")
                         : copies == Copies::OnlyOneClosing ? QStringLiteral("closing")
                                                            : QStringLiteral("listen");
    process_.start(endpointTargetProgram(), {mode, title});
    started_ = process_.waitForStarted(StartLimitMs);
}

EndpointTarget::~EndpointTarget() {
    kill();
}

QByteArray EndpointTarget::firstLine() {
    if (started_ && firstLine_.isEmpty()) {
        // The wait gives up when the process ends or stays silent for the limit, and firstLine_
        // then stays empty.
        while (!process_.canReadLine() && process_.waitForReadyRead(StartLimitMs)) {
        }
        firstLine_ = process_.readLine();
    }
    return firstLine_;
}

bool EndpointTarget::ready() {
    return firstLine() == "ready\n";
}

bool EndpointTarget::foundAnother() {
    if (firstLine() != "another\n")
        return false;
    // waitForFinished also returns false for a process that has already ended, so the state is
    // checked first.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(EndLimitMs))
        return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

// Counts over all output gathered so far, so a later call includes earlier raises and returns
// without waiting once one is recorded.
int EndpointTarget::raisesTaken() {
    later_ += process_.readAll();
    while (!later_.contains("raise\n") && process_.waitForReadyRead(EndLimitMs))
        later_ += process_.readAll();
    return static_cast<int>(later_.count("raise\n"));
}

bool EndpointTarget::endsAfterQuit() {
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(EndLimitMs))
        return false;
    // Output printed just before the exit can still be buffered, so it is collected after the end.
    later_ += process_.readAll();
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0 &&
           later_.endsWith("quit\n");
}

EndpointTarget* EndpointTarget::firstToEnd(EndpointTarget& one, EndpointTarget& other) {
    // Each round waits up to 50 ms per target, counted as 100 ms, which makes 200 rounds at most.
    for (int waited = 0; waited < EndLimitMs; waited += 100) {
        for (EndpointTarget* target : {&one, &other})
            if (target->process_.state() == QProcess::NotRunning ||
                target->process_.waitForFinished(50))
                return target;
    }
    return nullptr;
}

void EndpointTarget::kill() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(EndLimitMs);
    }
}

} // namespace endpoint_testing
