#include "ReminderNotifier.h"

#include "common/Identity.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>

namespace timer {

namespace {

using Attention = WorkDay::Attention;

// The installed desktop entry, whose Icon= line names the icon by the same id.
const QString DesktopEntry = QString::fromLatin1(common::identity::DesktopId);
const QString IconName = DesktopEntry;

// What a notice is about; within one tick a later notice supersedes an earlier one about the
// same thing.
enum class Subject { WorkPeriod, Break, Day };

struct Notice {
    Attention reason;
    Subject subject;
    const char* text; // UTF-8
};

constexpr Notice Notices[] = {
    {Attention::WorkEndsSoon, Subject::WorkPeriod, "Рабочий период закончится через 5 минут"},
    {Attention::WorkEnds, Subject::WorkPeriod, "Рабочий период закончился"},
    {Attention::WorkOverrun, Subject::WorkPeriod, "Рабочий период закончился 5 минут назад"},
    {Attention::BreakEndsSoon, Subject::Break, "Перерыв закончится через 5 минут"},
    {Attention::BreakEnds, Subject::Break, "Перерыв закончился"},
    {Attention::BreakOverrun, Subject::Break, "Перерыв закончился 5 минут назад"},
    {Attention::EndOfDay, Subject::Day, "Конец дня"},
};

const Notice& noticeFor(Attention reason) {
    return *std::find_if(std::begin(Notices), std::end(Notices),
                         [reason](const Notice& notice) { return notice.reason == reason; });
}

} // namespace

ReminderNotifier::ReminderNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus), connected_(bus.isConnected()) {}

void ReminderNotifier::follow(const WorkDay& workDay) {
    connect(&workDay, &WorkDay::attentionDue, this, &ReminderNotifier::remind);
}

void ReminderNotifier::remind(WorkDay::Attention reason) {
    if (!connected_)
        return;
    if (pending_.empty())
        QMetaObject::invokeMethod(this, &ReminderNotifier::send, Qt::QueuedConnection);
    // A period whose early and on-time reminders fall in one tick (one of 0:02:30) has ended:
    // the later notice is the true one.
    const Subject subject = noticeFor(reason).subject;
    const auto same = std::find_if(pending_.begin(), pending_.end(), [subject](Attention earlier) {
        return noticeFor(earlier).subject == subject;
    });
    if (same != pending_.end())
        *same = reason;
    else
        pending_.push_back(reason);
}

// Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout): the
// first notice of the tick is the summary, the others (a reminder at the end of day) the body.
void ReminderNotifier::send() {
    QStringList texts;
    for (const Attention reason : pending_)
        texts.append(QString::fromUtf8(noticeFor(reason).text));
    pending_.clear();
    if (texts.isEmpty())
        return;
    const QString summary = texts.takeFirst();

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QString::fromLatin1(common::identity::TimerTitle) << shownId_ << IconName << summary
         << texts.join(QLatin1Char('\n')) << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), DesktopEntry}} << -1;

    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                shownId_ = reply.isValid() ? reply.value() : 0;
                finished->deleteLater();
            });
}

} // namespace timer
