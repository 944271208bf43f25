// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/app/SingleInstance.h"

#include "common/ControlProtocol.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"
#include "platform/RequestClient.h"

#include <chrono>
#include <thread>

namespace timer {

namespace {

namespace requests = common::control_protocol;

// How long a second start waits for a closing timer to end, and how often it looks.
constexpr auto ClosingTimerPatience = std::chrono::seconds(10);
constexpr auto ClosingTimerLook = std::chrono::milliseconds(50);

// The box of a second start that waited for a closing timer in vain (Windows-1251).
std::string closingMessage(const QString& title) {
    return platform::toCp1251(
        QStringLiteral("%1 закрывается, но не завершился вовремя. Ответьте на его сообщение и "
                       "запустите программу снова")
            .arg(title));
}

} // namespace

SingleInstance::SingleInstance(const QString& title) : title_(title), lock_(title) {}

bool SingleInstance::take() {
    if (!lock_.anotherRunning())
        return true;
    const platform::RequestClient timer(title_);
    const auto giveUp = std::chrono::steady_clock::now() + ClosingTimerPatience;
    for (;;) {
        if (!lock_.holderClosing() && timer.post(requests::lineOf(requests::Request::Raise)))
            return false;
        if (lock_.tryTake())
            return true;
        // A failure to take the title is told as at any start.
        if (lock_.failure())
            return true;
        if (std::chrono::steady_clock::now() >= giveUp)
            break;
        std::this_thread::sleep_for(ClosingTimerLook);
    }
    platform::showErrorBox(closingMessage(title_));
    return false;
}

} // namespace timer
