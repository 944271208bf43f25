#include "Resources.h"

#include <QImageReader>

// Qt's resource initialiser cannot be called inside a namespace.
static void registerTimerResources() {
    Q_INIT_RESOURCE(timer);
}

namespace timer {

namespace {

// Read by Qt's own PNG reader, named: left to find the format itself, Qt would first load every
// image format plugin there is to ask whether it reads PNG.
QPixmap builtInPng(const QString& path) {
    initTimerResources();
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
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
    return QIcon(builtInPng(QStringLiteral(":/icons/varoz.png")));
}

QPixmap mainWindowPicture() {
    return builtInPng(QStringLiteral(":/icons/image1.png"));
}

} // namespace timer
