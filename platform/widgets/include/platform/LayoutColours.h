// SPDX-License-Identifier: GPL-3.0-or-later
// The colours the layout fixes, each fixed as a pair: a background and the text drawn on it,
// so that every text of the windows reads, at a contrast of at least 4.5:1, whatever the
// desktop's theme. A theme that is dark for its windows may keep its tooltips pale yellow with
// black text, or make them dark with light text: either is a pair, and it stays one. Where a
// theme's own pair does not read, the layout's pale yellow and black stand in for it.
#pragma once

#include <QColor>
#include <QPalette>
#include <functional>
#include <initializer_list>

class QWidget;

namespace platform {

struct ColourPair {
    QColor background;
    QColor text;
};

// The least contrast between a text and its background.
inline constexpr double LeastContrast = 4.5;

// The contrast ratio of two colours (their relative luminances, as the accessibility guidelines
// reckon them), from 1 (the same) to 21 (black and white).
double contrastRatio(const QColor& one, const QColor& other);

// The pair itself where it reads; otherwise fallback.
ColourPair readable(const ColourPair& pair, const ColourPair& fallback);

// A pair the theme gives (its selection, say) made to read: the pair itself where it reads;
// else the background darkened under a light text or lightened under a dark one just as far as
// it takes (at the most to black or white), which keeps the theme's text and, as far as it can,
// the hue of its background.
ColourPair madeReadable(const ColourPair& pair);

// The theme's tooltip background and tooltip text, where they read, else pale yellow and black.
ColourPair tooltipColours(const QPalette& theme);

// A background role and the text role drawn on it.
struct PairedRoles {
    QPalette::ColorRole background;
    QPalette::ColorRole text;
};

// Gives the widget's palette the pair that pairOf works out from the theme's palette, on each of
// the roles, in every colour group, and works it out again from the theme's new palette whenever
// the theme changes. The widget's children inherit the roles as palettes do.
void fixColourPair(QWidget* widget, std::initializer_list<PairedRoles> roles,
                   std::function<ColourPair(const QPalette& theme)> pairOf);

} // namespace platform
