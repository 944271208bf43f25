// SPDX-License-Identifier: GPL-3.0-or-later
// The face both programs' windows are laid out for: "MS Sans Serif" at 96 dots per inch, given
// in pixels (8 pt is 11 pixels). Where that face is missing, the nearest installed sans-serif
// face stands in; the installation brings one whose texts fit every control.
#pragma once

#include <QFont>

namespace platform {

// The layout's face (or the nearest sans-serif face) at pixelSize pixels, bold or regular.
QFont layoutFont(int pixelSize, bool bold = false);

} // namespace platform
