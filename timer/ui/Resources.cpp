#include "Resources.h"

#include "platform/DesktopSession.h"

#include <QFile>
#include <cctype>
#include <cstdio>

// Qt's resource initialiser cannot be called inside a namespace.
static void registerTimerResources() {
    Q_INIT_RESOURCE(timer);
}

namespace timer {

namespace {

// The pictures are read here rather than by Qt's image readers, whose first use looks through
// every image format plugin installed: a start-up cost before the main window's map.
QPixmap builtInPicture(const QString& path) {
    initTimerResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QPixmap::fromImage(imageFromPpm(file.readAll()));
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
    return QIcon(builtInPicture(QStringLiteral(":/icons/varoz.ppm")));
}

QPixmap mainWindowPicture() {
    return builtInPicture(QStringLiteral(":/icons/image1.ppm"));
}

QImage imageFromPpm(const QByteArray& file) {
    // Pictures larger than any the timer shows are refused before their size is multiplied.
    constexpr int MostPixelsAcross = 4096;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    int header = 0;
    // A QByteArray ends in a null character, which stops the scan at the end of the file.
    if (std::sscanf(file.constData(), "P6 %d %d %d%n", &width, &height, &maxValue, &header) != 3 ||
        width <= 0 || height <= 0 || width > MostPixelsAcross || height > MostPixelsAcross ||
        maxValue != 255 || header >= file.size() ||
        !std::isspace(static_cast<unsigned char>(file[header])))
        return {};
    const qsizetype rowBytes = qsizetype(width) * 3;
    const qsizetype start = header + 1;
    if (file.size() - start != rowBytes * height)
        return {};
    return QImage(reinterpret_cast<const uchar*>(file.constData() + start), width, height, rowBytes,
                  QImage::Format_RGB888)
        .copy();
}

} // namespace timer
