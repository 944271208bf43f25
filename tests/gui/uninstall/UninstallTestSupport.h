// What the uninstaller's tests share: one application object for the test program, a runtime
// folder of the test's own (so that its quit requests reach only the processes it started, never
// a timer the developer is running), and the stand-in timer process QuitTarget.
#pragma once

#include <QProcess>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>

namespace uninstall_testing {

// Makes the application object before the first test and destroys it after the last.
void ensureApplication();

// Points XDG_RUNTIME_DIR at a fresh folder for the lifetime of the object.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir();
    ~PrivateRuntimeDir();
    // The folder that holds the endpoints.
    std::filesystem::path endpoints() const { return root_ / "ZUL"; }

private:
    std::filesystem::path root_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// A running QuitTarget that listens under a title.
class QuitTarget {
public:
    explicit QuitTarget(const QString& title);
    ~QuitTarget();
    // True once the target prints "ready" (it then listens).
    bool ready() const { return ready_; }
    qint64 pid() const { return process_.processId(); }
    // Waits until the process has ended (at most a generous while, so that a failure cannot
    // hang the suite); true when it ended with exit code 0 after printing "quit".
    bool endsAfterQuit();
    bool running() const { return process_.state() == QProcess::Running; }
    void kill();
    // Waits until one of the two has ended; that one, or nullptr when neither ends in time.
    static QuitTarget* firstToEnd(QuitTarget& one, QuitTarget& other);

private:
    QProcess process_;
    bool ready_ = false;
};

// The path of the QuitTarget program.
QString quitTargetProgram();

} // namespace uninstall_testing
