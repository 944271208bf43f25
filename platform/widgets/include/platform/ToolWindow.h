// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of every window of both programs: a tool window with a small caption bar and only
// the close box.
#pragma once

#include <Qt>

namespace platform {

inline constexpr Qt::WindowFlags ToolWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace platform
