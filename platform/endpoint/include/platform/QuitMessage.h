// SPDX-License-Identifier: GPL-3.0-or-later
// The message by which the uninstaller asks a running timer to quit, as each system has it: on
// Windows the system's quit message (WM_QUIT) posted to the top-level window captioned with the
// program's title (the window the program keeps for it, platform/SessionEnd.h), which nothing
// answers; elsewhere the quit request line sent to the program's endpoint (RequestClient).
#pragma once

#include <QString>
#include <string_view>

namespace platform {

// Returns at once; false when no running program with the title was found.
bool postQuitMessage(const QString& applicationTitle, std::string_view quitRequestLine);

} // namespace platform
