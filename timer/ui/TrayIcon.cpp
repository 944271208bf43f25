// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/ui/TrayIcon.h"

#include "platform/Cp1251.h"
#include "timer/notifications/SleepNotifier.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace timer {

namespace {

// The lamp's colours (RunningLamp in the main window).
const QColor Red{255, 0, 0};
const QColor Lime{0, 255, 0};

QIcon lampIcon(const QColor& colour) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, size / 16.0));
        painter.setBrush(colour);
        const double margin = size / 8.0;
        painter.drawEllipse(QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString shown(const std::string& text) {
    return platform::fromCp1251(text);
}

// A time text "H:MM:SS" to the minute, "H:MM"; any other text as it is.
QString toTheMinute(const std::string& text) {
    const bool withSeconds = text.size() > 3 && text[text.size() - 3] == ':';
    return shown(withSeconds ? text.substr(0, text.size() - 3) : text);
}

void setText(QAction& action, const QString& text) {
    if (action.text() != text)
        action.setText(text);
}

} // namespace

TrayIcon::TrayIcon(const WorkDay& workDay, const SleepWatch& sleepWatch, QObject* parent)
    : QObject(parent), workDay_(workDay), sleepWatch_(sleepWatch),
      menu_(std::make_unique<QMenu>()) {
    menu_->setObjectName(QStringLiteral("trayMenu"));
    const auto add = [this](const char* name, const QString& text, auto signal) {
        QAction* action = menu_->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, signal);
        return action;
    };
    startStopAction_ = menu_->addAction(QString());
    startStopAction_->setObjectName(QStringLiteral("startStopAction"));
    connect(startStopAction_, &QAction::triggered, this, [this] {
        if (workDay_.stopOffered())
            emit stopRequested();
        else
            emit startRequested();
    });
    leaveOutSleepAction_ = add("leaveOutSleepAction", QString(), &TrayIcon::leaveOutSleepRequested);
    menu_->addSeparator();
    add("historyAction", QStringLiteral("История за всё время"), &TrayIcon::historyRequested);
    add("reportAction", QStringLiteral("Отчёт"), &TrayIcon::reportRequested);
    add("settingsAction", QStringLiteral("Настройки"), &TrayIcon::settingsRequested);
    menu_->addSeparator();
    add("showTimerAction", QStringLiteral("Показать таймер"), &TrayIcon::showTimerRequested);
    add("closeAction", QStringLiteral("Закрыть таймер"), &TrayIcon::closeRequested);

    icon_ = new QSystemTrayIcon(this);
    icon_->setContextMenu(menu_.get());
    // A click on the icon itself brings the timer up, as most trays expect.
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick)
                    emit showTimerRequested();
            });
    connect(&workDay_, &WorkDay::changed, this, &TrayIcon::showWorkDay);
    connect(&workDay_, &WorkDay::clockTicked, this, [this] {
        sessionTicked_ = true;
        showClock();
    });
    connect(&sleepWatch_, &SleepWatch::offerChanged, this, &TrayIcon::showSleepOffer);
    runningShown_ = workDay_.running();
    icon_->setIcon(lampIcon(runningShown_ ? Lime : Red));
    icon_->show();
    showWorkDay();
    showSleepOffer();
}

// The icon goes before the menu it shows.
TrayIcon::~TrayIcon() {
    delete icon_;
}

QString TrayIcon::toolTip() const {
    QString text = QStringLiteral("Сегодня: %1").arg(shown(workDay_.todayTotal()));
    // Until the session's first tick the elapsed text is still the time since the last Stop.
    if (workDay_.running())
        text +=
            QStringLiteral("\nСеанс: %1")
                .arg(sessionTicked_ ? toTheMinute(workDay_.elapsedText()) : QStringLiteral("0:00"));
    return text;
}

void TrayIcon::showWorkDay() {
    setText(*startStopAction_,
            workDay_.stopOffered() ? QStringLiteral("Стоп") : QStringLiteral("Старт"));
    if (runningShown_ != workDay_.running()) {
        runningShown_ = workDay_.running();
        sessionTicked_ = false;
        icon_->setIcon(lampIcon(runningShown_ ? Lime : Red));
    }
    showClock();
}

// The tooltip gives the session to the minute, so that the tray is sent a new text at most once a
// minute, and none while no session runs: each new text has the desktop's panel ask for it and
// redraw. Asking whether there is a tray would be a call that waits on the session bus.
void TrayIcon::showClock() {
    if (!icon_->isVisible())
        return;
    const QString text = toolTip();
    if (text != icon_->toolTip())
        icon_->setToolTip(text);
}

void TrayIcon::showSleepOffer() {
    const auto offer = sleepWatch_.offer();
    if (leaveOutSleepAction_->isVisible() != offer.has_value())
        leaveOutSleepAction_->setVisible(offer.has_value());
    if (offer)
        setText(*leaveOutSleepAction_, SleepNotifier::leaveOutText() + QStringLiteral(": ") +
                                           SleepNotifier::offerText(*offer));
}

} // namespace timer
