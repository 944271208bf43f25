// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/app/ControlRequests.h"

#include "platform/ErrorBox.h"
#include "platform/RequestServer.h"
#include "timer/app/TimerEndings.h"
#include "timer/app/UninstallerWait.h"
#include "timer/core/ControlAnswers.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <string_view>
#include <utility>

namespace timer {

namespace {

using common::control_protocol::Request;
namespace requests = common::control_protocol;

// The answer to a command of the command line while the uninstaller runs.
constexpr std::string_view UninstallerRunning =
    "the uninstaller is running: nothing was done (try again once it has ended)";

} // namespace

ControlRequests::ControlRequests(platform::RequestServer& server, WorkDay& workDay,
                                 TimerEndings& endings, const UninstallerWait& uninstallerWait,
                                 std::function<void()> showMainWindow, QObject* parent)
    : QObject(parent), workDay_(workDay), endings_(endings), uninstallerWait_(uninstallerWait),
      showMainWindow_(std::move(showMainWindow)) {
    // The command line waits for its answer (platform::RequestServer::Sender::Waits).
    for (const Request request : requests::AllRequests)
        server.take(
            requests::lineOf(request), [this, request] { return take(request); },
            requests::answered(request) ? platform::RequestServer::Sender::Waits
                                        : platform::RequestServer::Sender::Posts);
}

std::optional<std::string> ControlRequests::take(Request request) {
    switch (request) {
    case Request::Quit:
        endings_.quit();
        return std::nullopt;
    case Request::Raise:
        if (uninstallerWait_.waiting())
            raiseAfterTheWait_ = true;
        else
            raise();
        return std::nullopt;
    case Request::Start:
    case Request::Stop:
    case Request::Toggle:
    case Request::Status:
        return answerCommand(request);
    }
    return std::nullopt;
}

void ControlRequests::raise() {
    if (endings_.running())
        showMainWindow_();
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->raise();
        if (endings_.running())
            box->activateWindow();
    }
}

// A failure is answered first and shown after, so that the command does not wait for the box
// to close.
std::string ControlRequests::answerCommand(Request request) {
    if (uninstallerWait_.waiting())
        return std::string(requests::ErrorPrefix) + std::string(UninstallerRunning);
    if (endings_.starting())
        return std::string(requests::Starting);
    if (endings_.ending())
        return std::string(requests::ErrorPrefix) + "the timer is ending";
    if (endings_.closing())
        return std::string(requests::ErrorPrefix) + "the timer is closing";
    control_answers::Answer answer = control_answers::carryOut(workDay_, request);
    if (answer.failure)
        showCommandFailure(std::move(*answer.failure));
    return std::move(answer.line);
}

// The caller has the message already; the box, which would otherwise come once per failed
// command, is shown while no other box of a command is open or about to open.
void ControlRequests::showCommandFailure(std::string message) {
    if (commandBoxDue_)
        return;
    commandBoxDue_ = true;
    QTimer::singleShot(0, this, [this, message = std::move(message)] {
        // Shown once the uninstaller has ended, should it have been started meanwhile.
        if (uninstallerWait_.waiting()) {
            failureAfterTheWait_ = message;
            return;
        }
        if (endings_.running())
            platform::showErrorBox(message);
        commandBoxDue_ = false;
    });
}

void ControlRequests::takeWhatCameDuringTheWait() {
    const bool raising = std::exchange(raiseAfterTheWait_, false);
    std::optional<std::string> failure = std::exchange(failureAfterTheWait_, std::nullopt);
    if (!endings_.running())
        return;
    if (raising)
        raise();
    if (failure) {
        commandBoxDue_ = false;
        showCommandFailure(std::move(*failure));
    }
}

} // namespace timer
