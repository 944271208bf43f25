// The timer's fonts. Its windows are laid out for "MS Sans Serif" at 96 dots per inch, given in
// pixels (8 pt is 11 pixels); where that face is missing, the nearest sans-serif face stands in.
#pragma once

#include <QFont>

// "MS Sans Serif" (or the nearest sans-serif face) at pixelSize pixels, bold or regular.
QFont msSansSerif(int pixelSize, bool bold = false);
