// SPDX-License-Identifier: GPL-3.0-or-later
// The session's end on Windows. The system asks every top-level window whether the session may
// end (WM_QUERYENDSESSION, which Qt turns into the save request) and then says that it ends
// (WM_ENDSESSION): the program is to end. The program also has the window that Windows programs
// are found by: a hidden top-level window captioned with the application's title, to which
// another program posts the quit message (WM_QUIT). Both reach the event loop as Qt's quit
// event; one that comes while the session ends is its end, any other the quit message.
#include "platform/SessionEnd.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <windows.h>

namespace platform {

namespace {

constexpr wchar_t WindowClass[] = L"ZUL.ApplicationWindow";

LRESULT CALLBACK applicationWindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

// Sees the session's messages to any window of the program, before Qt handles them.
class SessionMessages : public QObject, public QAbstractNativeEventFilter {
public:
    explicit SessionMessages(SessionEnd* owner) : QObject(owner), owner_(owner) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = applicationWindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = WindowClass;
        RegisterClassW(&windowClass);
        const std::wstring title = QCoreApplication::applicationName().toStdWString();
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW, WindowClass, title.c_str(), WS_POPUP, 0, 0, 0,
                                  0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (window_)
            SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installNativeEventFilter(this);
    }
    ~SessionMessages() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
        if (window_) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const MSG* msg = static_cast<const MSG*>(message);
        take(msg->message, msg->wParam);
        return false;
    }

    // A message of the session to any of the program's windows, its own window among them.
    void take(UINT message, WPARAM wParam) {
        if (message == WM_QUERYENDSESSION)
            ending_ = true;
        else if (message == WM_ENDSESSION)
            ending_ = wParam != FALSE;
        if (message == WM_ENDSESSION && wParam != FALSE && !told_) {
            told_ = true;
            emit owner_->ending();
        }
    }

    // Whether a quit event now belongs to the session's end.
    bool sessionEnding() const { return ending_; }
    bool told() const { return told_; }
    void setTold() { told_ = true; }

private:
    SessionEnd* owner_;
    HWND window_ = nullptr;
    bool ending_ = false;
    bool told_ = false;
};

// The system asks the program's own window too, which Qt does not see.
LRESULT CALLBACK applicationWindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_QUERYENDSESSION || message == WM_ENDSESSION) {
        if (auto* messages =
                reinterpret_cast<SessionMessages*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            messages->take(message, wParam);
        // The session may end: what is to be saved is saved at the save request.
        return message == WM_QUERYENDSESSION ? TRUE : 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

SessionMessages* messagesOf(const SessionEnd* owner) {
    return owner->findChild<SessionMessages*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
    new SessionMessages(this);
#ifndef QT_NO_SESSIONMANAGER
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &SessionEnd::saveRequested);
#endif
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

SessionEnd::~SessionEnd() = default;

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        SessionMessages* messages = messagesOf(this);
        if (messages && messages->sessionEnding()) {
            if (!messages->told()) {
                messages->setTold();
                emit ending();
            }
        } else {
            emit quitMessage();
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SessionEnd::takeSignal() {}

} // namespace platform
