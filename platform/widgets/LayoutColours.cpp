// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LayoutColours.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// The layout's own tooltip colours: pale yellow under black.
const ColourPair PaleYellow{QColor(0xFF, 0xFF, 0xE1), QColor(0, 0, 0)};

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

// Sets the pair again whenever the application's palette (the theme's) changes. A window is
// told by a change of its own palette, whose other roles follow the theme; setting the pair
// changes it again, and the second time the pair is there already.
class PairKeeper : public QObject {
public:
    PairKeeper(QWidget* widget, std::initializer_list<PairedRoles> roles,
               std::function<ColourPair(const QPalette&)> pairOf)
        : QObject(widget), widget_(widget), roles_(roles), pairOf_(std::move(pairOf)) {
        widget->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && (event->type() == QEvent::ApplicationPaletteChange ||
                                   event->type() == QEvent::PaletteChange))
            apply();
        return false;
    }

private:
    void apply() {
        // The theme's palette for this kind of widget, not the widget's own, which holds the
        // pair set last.
        const ColourPair pair = pairOf_(QApplication::palette(widget_));
        QPalette colours = widget_->palette();
        bool changed = false;
        for (const PairedRoles& roles : roles_) {
            for (int group = 0; group < QPalette::NColorGroups; ++group) {
                const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
                changed |= colours.color(colourGroup, roles.background) != pair.background ||
                           colours.color(colourGroup, roles.text) != pair.text;
            }
            colours.setColor(roles.background, pair.background);
            colours.setColor(roles.text, pair.text);
        }
        // Roles set before but never yet on this widget's own palette count as changed too.
        if (changed || !set_) {
            set_ = true;
            widget_->setPalette(colours);
        }
    }

    QWidget* widget_;
    std::vector<PairedRoles> roles_;
    std::function<ColourPair(const QPalette&)> pairOf_;
    bool set_ = false;
};

} // namespace

double contrastRatio(const QColor& one, const QColor& other) {
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ColourPair readable(const ColourPair& pair, const ColourPair& fallback) {
    return contrastRatio(pair.background, pair.text) >= LeastContrast ? pair : fallback;
}

ColourPair madeReadable(const ColourPair& pair) {
    if (contrastRatio(pair.background, pair.text) >= LeastContrast)
        return pair;
    // Away from the text: towards black under a light text, towards white under a dark one.
    // Black reads under any text of a luminance above 0.175, white over any below 0.183, so the
    // way chosen ends in a background that reads.
    const QColor away = luminance(pair.text) > 0.18 ? QColor(0, 0, 0) : QColor(255, 255, 255);
    const QColor from = pair.background.toRgb();
    const auto towards = [&](int own, int other, double t) {
        return static_cast<int>(std::lround(own + (other - own) * t));
    };
    for (int step = 1; step < 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed(towards(from.red(), away.red(), t),
                           towards(from.green(), away.green(), t),
                           towards(from.blue(), away.blue(), t));
        if (contrastRatio(mixed, pair.text) >= LeastContrast)
            return {mixed, pair.text};
    }
    return {away, pair.text};
}

ColourPair tooltipColours(const QPalette& theme) {
    return readable({theme.color(QPalette::ToolTipBase), theme.color(QPalette::ToolTipText)},
                    PaleYellow);
}

void fixColourPair(QWidget* widget, std::initializer_list<PairedRoles> roles,
                   std::function<ColourPair(const QPalette& theme)> pairOf) {
    new PairKeeper(widget, roles, std::move(pairOf));
}

} // namespace platform
