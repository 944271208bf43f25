// SPDX-License-Identifier: GPL-3.0-or-later
// Sleep and wake-up on Windows: the system tells every top-level window (WM_POWERBROADCAST,
// PBT_APMSUSPEND before the sleep, PBT_APMRESUMESUSPEND or PBT_APMRESUMEAUTOMATIC after it). The
// messages reach each of the program's windows; the program is told once of each.
#include "platform/LoginManager.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <windows.h>

namespace platform {

namespace {

class PowerMessages : public QObject, public QAbstractNativeEventFilter {
public:
    explicit PowerMessages(LoginManager* owner) : QObject(owner), owner_(owner) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installNativeEventFilter(this);
    }
    ~PowerMessages() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_POWERBROADCAST)
            return false;
        if (msg->wParam == PBT_APMSUSPEND && !asleep_) {
            asleep_ = true;
            QMetaObject::invokeMethod(owner_, "takePrepareForSleep", Qt::QueuedConnection,
                                      Q_ARG(bool, true));
        } else if ((msg->wParam == PBT_APMRESUMESUSPEND || msg->wParam == PBT_APMRESUMEAUTOMATIC) &&
                   asleep_) {
            asleep_ = false;
            QMetaObject::invokeMethod(owner_, "takePrepareForSleep", Qt::QueuedConnection,
                                      Q_ARG(bool, false));
        }
        return false;
    }

private:
    LoginManager* owner_;
    bool asleep_ = false;
};

} // namespace

LoginManager::LoginManager(QObject* parent) : QObject(parent) {
    new PowerMessages(this);
    // The system always tells: there is always a "login manager".
    QMetaObject::invokeMethod(
        this, [this] { emit presenceKnown(true); }, Qt::QueuedConnection);
}

void LoginManager::takePrepareForSleep(bool start) {
    if (start)
        emit goingToSleep();
    else
        emit wokeUp();
}

} // namespace platform
