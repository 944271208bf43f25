#include "Resources.h"

void initTimerResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(timer);
        return true;
    }();
    (void)registered;
}

QIcon timerIcon() {
    initTimerResources();
    return QIcon(QStringLiteral(":/icons/varoz.png"));
}
