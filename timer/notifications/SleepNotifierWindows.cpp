// The offer to leave time asleep out, where the build has no session bus (Windows): the tray's
// balloon says it; the action is the tray menu's, where the offer stays.
#include "SleepNotifier.h"

#include "common/Identity.h"
#include "common/TimeText.h"

namespace timer {

SleepNotifier::SleepNotifier(QObject* parent) : QObject(parent), connected_(true) {}

QString SleepNotifier::offerText(long long milliseconds) {
    const std::string slept =
        common::formatTime(static_cast<double>(milliseconds) / common::MillisecondsPerDay);
    return QStringLiteral("Компьютер спал %1 во время сеанса").arg(QString::fromStdString(slept));
}

QString SleepNotifier::leaveOutText() {
    return QStringLiteral("Не считать");
}

void SleepNotifier::offer(long long milliseconds) {
    emit balloonDue(QString::fromLatin1(common::identity::TimerTitle), offerText(milliseconds));
}

// A balloon goes by itself.
void SleepNotifier::withdraw() {}

void SleepNotifier::takeAction(uint, const QString&) {}

void SleepNotifier::takeClosed(uint, uint) {}

} // namespace timer
