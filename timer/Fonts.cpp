#include "Fonts.h"

#include <QStringList>

QFont msSansSerif(int pixelSize, bool bold) {
    QFont font;
    // Faces with Arial's narrow metrics come closest to the layout's widths; DejaVu Sans, wider,
    // is the one sure to be installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
