// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/Resources.h"

#include "platform/DesktopSession.h"

#include <QFile>
#include <cctype>
#include <cmath>
#include <cstdio>

// Qt's resource initialiser cannot be called inside a namespace.
static void registerTimerResources() {
    Q_INIT_RESOURCE(timer);
}

namespace timer {

namespace {

// Pictures larger than any the timer shows are refused before their size is multiplied.
constexpr int MostPixelsAcross = 4096;

// The main window's picture in the layout's pixels.
constexpr QSize PictureSize(54, 37);

// The pictures are read here rather than by Qt's image readers, whose first use looks through
// every image format plugin installed: a start-up cost before the main window's map.
QByteArray builtInFile(const QString& path) {
    initTimerResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The pixels after a header of header bytes, which end in one whitespace character, as an image
// of the size given when there are exactly as many as it needs.
QImage pixelsAfter(const QByteArray& file, int header, int width, int height, int bytesPerPixel,
                   QImage::Format format) {
    if (width <= 0 || height <= 0 || width > MostPixelsAcross || height > MostPixelsAcross ||
        header >= file.size() || !std::isspace(static_cast<unsigned char>(file[header])))
        return {};
    const qsizetype rowBytes = qsizetype(width) * bytesPerPixel;
    const qsizetype start = header + 1;
    if (file.size() - start != rowBytes * height)
        return {};
    return QImage(reinterpret_cast<const uchar*>(file.constData() + start), width, height, rowBytes,
                  format)
        .copy();
}

} // namespace

void initTimerResources() {
    static const bool registered = [] {
        registerTimerResources();
        return true;
    }();
    (void)registered;
}

QIcon timerIcon() {
    // Qt's own Wayland title bar draws the icon over the caption's first letters, and a Wayland
    // compositor takes the icon from the desktop entry (the application id) anyway.
    if (platform::onWayland())
        return {};
    return QIcon(
        QPixmap::fromImage(imageFromPpm(builtInFile(QStringLiteral(":/icons/varoz.ppm")))));
}

QPixmap mainWindowPicture(qreal devicePixelRatio) {
    if (devicePixelRatio <= 1)
        return QPixmap::fromImage(imageFromPam(builtInFile(QStringLiteral(":/icons/image1.pam"))));
    QImage image = imageFromPam(builtInFile(QStringLiteral(":/icons/image1@2x.pam")));
    const QSize pixels(qRound(PictureSize.width() * devicePixelRatio),
                       qRound(PictureSize.height() * devicePixelRatio));
    if (!image.isNull() && image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(image);
}

QImage imageFromPpm(const QByteArray& file) {
    int width = 0;
    int height = 0;
    int maxValue = 0;
    int header = 0;
    // A QByteArray ends in a null character, which stops the scan at the end of the file.
    if (std::sscanf(file.constData(), "P6 %d %d %d%n", &width, &height, &maxValue, &header) != 3 ||
        maxValue != 255)
        return {};
    return pixelsAfter(file, header, width, height, 3, QImage::Format_RGB888);
}

QImage imageFromPam(const QByteArray& file) {
    int width = 0;
    int height = 0;
    int depth = 0;
    int maxValue = 0;
    int header = 0;
    if (std::sscanf(file.constData(),
                    "P7 WIDTH %d HEIGHT %d DEPTH %d MAXVAL %d TUPLTYPE RGB_ALPHA ENDHDR%n", &width,
                    &height, &depth, &maxValue, &header) != 4 ||
        header == 0 || depth != 4 || maxValue != 255)
        return {};
    return pixelsAfter(file, header, width, height, 4, QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace timer
