// SPDX-License-Identifier: GPL-3.0-or-later
// The one-copy lock on Windows: a named mutex of the user's session ("Local\ZUL.<title>.lock"),
// owned by the first program until it ends, which the system lets go of however it ends; a
// second one for the close ("Local\ZUL.<title>.closing"), owned while the holder closes.
#include "platform/SingleInstanceLock.h"

#include "platform/endpoint/EndpointNameWindows.h"
#include "platform/errors/SystemError.h"

#include <windows.h>

namespace platform {

namespace {

using namespace endpoint_names;

// Whether this thread now owns the mutex (also when its last owner ended without letting go).
bool own(HANDLE mutex) {
    const DWORD waited = WaitForSingleObject(mutex, 0);
    return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& applicationTitle)
    : prefix_(applicationTitle.toStdString()) {
    try {
        take();
    } catch (const Error& error) {
        failure_ = error;
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    if (closingMutex_) {
        if (closing_ >= 0)
            ReleaseMutex(closingMutex_);
        CloseHandle(closingMutex_);
    }
    if (mutex_) {
        if (lock_ >= 0)
            ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
}

void SingleInstanceLock::take() {
    const QString title = QString::fromStdString(prefix_);
    if (!mutex_) {
        const std::wstring name = mutexName(title, L"lock");
        mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
        if (!mutex_)
            throw FileOpenError(narrowText(name), lastSystemReason());
    }
    if (!own(mutex_)) {
        anotherRunning_ = true;
        return;
    }
    anotherRunning_ = false;
    lock_ = 0;
}

bool SingleInstanceLock::tryTake() {
    if (!anotherRunning_)
        return held();
    try {
        take();
    } catch (const Error& error) {
        anotherRunning_ = false;
        failure_ = error;
        return false;
    }
    return held();
}

void SingleInstanceLock::setClosing(bool closing) {
    if (!held())
        return;
    if (!closing) {
        if (closingMutex_ && closing_ >= 0) {
            ReleaseMutex(closingMutex_);
            closing_ = -1;
        }
        return;
    }
    if (!closingMutex_) {
        const std::wstring name = mutexName(QString::fromStdString(prefix_), L"closing");
        closingMutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
        // Without it a program started meanwhile asks this one to come forward, as it would
        // ask a running one: its box comes to the front instead.
        if (!closingMutex_)
            return;
    }
    if (closing_ < 0 && own(closingMutex_))
        closing_ = 0;
}

bool SingleInstanceLock::holderClosing() const {
    if (!anotherRunning_)
        return false;
    const std::wstring name = mutexName(QString::fromStdString(prefix_), L"closing");
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
    if (!mutex)
        return false;
    const DWORD waited = WaitForSingleObject(mutex, 0);
    const bool closing = waited == WAIT_TIMEOUT;
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
    return closing;
}

} // namespace platform
