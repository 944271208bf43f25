// SPDX-License-Identifier: GPL-3.0-or-later
// The quit message on Windows: the top-level window with exactly the program's title is found
// (FindWindowA) and the system's quit message posted to it (PostMessageA, WM_QUIT); it ends the
// loop of the thread that owns the window. Nothing comes back.
#include "platform/QuitMessage.h"

#include <windows.h>

namespace platform {

bool postQuitMessage(const QString& applicationTitle, std::string_view) {
    const HWND window = FindWindowA(nullptr, applicationTitle.toLocal8Bit().constData());
    return window != nullptr && PostMessageA(window, WM_QUIT, 0, 0);
}

} // namespace platform
