// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Fonts.h"

#include <QStringList>

namespace platform {

QFont layoutFont(int pixelSize, bool bold) {
    QFont font;
    // Liberation Sans (Arial's metrics) is about 8 % narrower than the layout's face and has its
    // line height, so every text fits its control; the installation brings it. DejaVu Sans,
    // wider, is the one sure to be on any system.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace platform
