// SPDX-License-Identifier: GPL-3.0-or-later
// Tells the program what the user's session with the system asks of it. The session manager's
// save request (a checkpoint, or a logout that may yet be cancelled) asks it to save and go on:
// whether the program then ends is the session manager's to say. SIGTERM, SIGHUP or SIGINT (what
// a logout, a shutdown or the terminal sends) mean that the program is ending. Both are turned
// into Qt signals on the program's own thread, so a handler may do anything a click handler may.
// The session manager's word that the session ends (which Qt turns into a quit event that
// closes every window) is taken as the signals are: the windows' close handlers do not run.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

class SessionEnd : public QObject {
    Q_OBJECT

public:
    // One per program: it owns the process's handlers for the signals above.
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

signals:
    // The session manager asks the program to save its data; the program goes on.
    void saveRequested();
    // The program is to end now: by a signal, or because the session manager ends the session.
    void ending();
    // On Windows: the system's quit message, posted to the window that carries the program's
    // title (as the uninstaller posts it), outside the session's end. The program is asked to
    // quit as by its quit request. Never emitted elsewhere.
    void quitMessage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
