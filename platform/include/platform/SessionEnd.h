// Tells the program that the user's session with the system is ending: the session manager's
// request to save, or SIGTERM, SIGHUP or SIGINT (what a logout, a shutdown or the terminal
// sends). The signal is turned into a Qt signal on the program's own thread, so the handler may
// do anything a click handler may.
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
    void ending();

private:
    void takeSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
