// SPDX-License-Identifier: GPL-3.0-or-later
// Return and Enter press the push button that has the keyboard focus, as Space does. Qt leaves
// them to a dialog's default button, and the programs' windows are not dialogs. A window calls
// this from its keyPressEvent, which gets the keys its focused button did not take.
#pragma once

class QKeyEvent;
class QWidget;

namespace platform {

// True when the key pressed the window's focused button.
bool pressFocusedButton(QWidget* window, const QKeyEvent* event);

} // namespace platform
