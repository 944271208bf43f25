// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SessionEnd.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The two ends of the pipe from the signal handler to the event loop.
int signalPipe[2] = {-1, -1};

void onSignal(int number) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto ignored = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) == 0) {
        notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::takeSignal);
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int number : EndingSignals)
            ::sigaction(number, &action, nullptr);
    }
    // Only a save: when the session really ends, the session manager says so, or sends one of
    // the signals above.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &SessionEnd::saveRequested);
    // The session manager's word that the session ends reaches the application as a quit
    // event, on which Qt would close every window, running their close handlers with their
    // boxes and refusals at logout. It is taken here instead, as the signals are.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        emit ending();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

SessionEnd::~SessionEnd() {
    for (const int number : EndingSignals)
        ::signal(number, SIG_DFL);
    delete notifier_;
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void SessionEnd::takeSignal() {
    char bytes[16];
    bool any = false;
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0)
        any = true;
    if (any)
        emit ending();
}

} // namespace platform
