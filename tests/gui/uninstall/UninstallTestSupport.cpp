/*
 * Gives the uninstaller's tests an application object, a private runtime folder and a helper
 * process to send quit requests to. The application is registered as a GoogleTest environment
 * during static initialization, so it exists before the first test. A PrivateRuntimeDir must be
 * made before a QuitTarget, which passes the changed environment on to its process.
 */
#include "UninstallTestSupport.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace uninstall_testing {

namespace {

// Generous limits that only keep a broken test from hanging the suite.
constexpr int StartLimitMs = 20000;
constexpr int EndLimitMs = 20000;

class ApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // Static because QApplication keeps a reference to argc and uses argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "uninstall_test";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

} // namespace

void ensureApplication() {
    static bool registered = false;
    if (!registered && !QCoreApplication::instance()) {
        registered = true;
        // GoogleTest takes ownership of the environment and deletes it.
        testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
    }
}

// Registered before main runs the tests.
[[maybe_unused]] const bool applicationRegistered = (ensureApplication(), true);

PrivateRuntimeDir::PrivateRuntimeDir() {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "varoz-run-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
        previous_ = previous;
        hadPrevious_ = true;
    }
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
}

PrivateRuntimeDir::~PrivateRuntimeDir() {
    if (hadPrevious_)
        setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    // The error code overload keeps a failed clean-up from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

QString quitTargetProgram() {
    return QStringLiteral(QUIT_TARGET_PROGRAM);
}

QuitTarget::QuitTarget(const QString& title) {
    process_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process_.start(quitTargetProgram(), {QStringLiteral("listen"), title});
    if (!process_.waitForStarted(StartLimitMs))
        return;
    // Output may arrive in pieces, so this waits for a full line and gives up when the process
    // ends or stays silent for the limit.
    while (!process_.canReadLine() && process_.waitForReadyRead(StartLimitMs)) {
    }
    ready_ = process_.readLine() == "ready\n";
}

QuitTarget::~QuitTarget() {
    kill();
}

bool QuitTarget::endsAfterQuit() {
    // The state is checked first because waitForFinished returns false for a process that has
    // already ended.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(EndLimitMs))
        return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0 &&
           process_.readAll() == "quit\n";
}

QuitTarget* QuitTarget::firstToEnd(QuitTarget& one, QuitTarget& other) {
    // A round waits up to 50 ms for each of the two, 100 ms together, so 20000 ms allows 200
    // rounds.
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

} // namespace uninstall_testing
