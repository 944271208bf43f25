// SPDX-License-Identifier: GPL-3.0-or-later
// The standard error box and the guard around every event handler. An error that escapes a
// handler ends that handler at the failing step and is shown in a modal box titled with the
// application title, with the stop icon and one OK button; then the program goes on. Tests
// replace the box with a recorder.
#pragma once

#include "platform/Errors.h"

#include <QString>
#include <functional>
#include <string>

namespace platform {

void setApplicationTitle(const QString& title);
QString applicationTitle();

// Receives what would be shown instead of showing a box (title and text, decoded).
using ErrorBoxSink = std::function<void(const QString& title, const QString& text)>;
void setErrorBoxSink(ErrorBoxSink sink);

// Shows a message (Windows-1251 bytes) in the standard error box; returns when it is closed.
void showErrorBox(const std::string& message);

// Runs a handler; an error that escapes it is shown in the standard error box.
void guarded(const std::function<void()>& handler);

// A slot for connect() that runs object->handler() inside the guard.
template <typename Object> auto guardedSlot(Object* object, void (Object::*handler)()) {
    return [object, handler] { guarded([object, handler] { (object->*handler)(); }); };
}

// Shows the fatal start-up box "Application Error" naming the kind and message of the error;
// the program then ends with exit code 1.
void showFatalStartupError(const Error& error);

} // namespace platform
