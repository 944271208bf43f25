// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/app/TimerEndings.h"

#include "common/Identity.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramLog.h"
#include "platform/RequestServer.h"
#include "platform/SecondTimer.h"
#include "platform/SessionEnd.h"
#include "timer/app/SingleInstance.h"
#include "timer/app/UninstallerWait.h"

#include <QApplication>
#include <QWidget>
#include <exception>
#include <utility>

namespace timer {

namespace {

void log(const std::string& message) {
    platform::writeLog(std::string(common::identity::TimerTitle) + ": " + message);
}

} // namespace

TimerEndings::TimerEndings(WorkDay& workDay, SingleInstance& instance,
                           platform::RequestServer& requests,
                           const UninstallerWait& uninstallerWait, QObject* parent)
    : QObject(parent), workDay_(workDay), instance_(instance), requests_(requests),
      uninstallerWait_(uninstallerWait), sessionEnd_(std::make_unique<platform::SessionEnd>()) {
    connect(sessionEnd_.get(), &platform::SessionEnd::saveRequested, this,
            &TimerEndings::saveForSession);
    connect(sessionEnd_.get(), &platform::SessionEnd::ending, this, &TimerEndings::endWithSession);
    // The system's quit message (Windows), as the uninstaller posts it: the quit request.
    connect(sessionEnd_.get(), &platform::SessionEnd::quitMessage, this, &TimerEndings::quit);
}

TimerEndings::~TimerEndings() = default;

// A file kept for the user to repair does not keep the timer from closing: what could not be
// saved over it is beside it, and the box says where. Any other failure keeps the window open
// with what could not be saved still in memory, and the timer runs on.
// The timer still hears the uninstaller while the close's boxes are open: its quit request ends
// the timer then as at any time, and nothing is saved or shown after it.
bool TimerEndings::close() {
    closing_ = true;
    instance_.setClosing(true);
    const bool saved = save([this] { return workDay_.saveAll(); }, Report::InBoxes);
    closing_ = false;
    if (stage_ == Stage::Ending)
        return true;
    if (!saved) {
        instance_.setClosing(false);
        return false;
    }
    finish();
    return true;
}

// At once: no close handler, nothing saved, no more ticks. During the close, whose box in front
// returns as the event loops end, the close saves and shows nothing more.
void TimerEndings::quit() {
    if (uninstallerWait_.waiting()) {
        // Before or after the session's end: the uninstaller has removed the files meanwhile,
        // and a save would make them again.
        endAfterTheWait_ = EndAfterTheWait::Quit;
        return;
    }
    switch (stage_) {
    case Stage::Starting:
        endDuringStartup();
        break;
    case Stage::Running:
        finish();
        break;
    case Stage::Ending:
        break;
    }
}

// The end of the session saves what the close would, so the day's work is not lost.
void TimerEndings::endWithSession() {
    if (uninstallerWait_.waiting()) {
        if (endAfterTheWait_ == EndAfterTheWait::None)
            endAfterTheWait_ = EndAfterTheWait::Session;
        return;
    }
    switch (stage_) {
    case Stage::Starting:
        endDuringStartup();
        break;
    case Stage::Running:
        // Ending: a second start waits for the end rather than asking this timer to come
        // forward.
        requests_.stopListening();
        stopTicking();
        save([this] { return workDay_.saveAll(); }, Report::ToLog);
        finish();
        break;
    case Stage::Ending:
        break;
    }
}

// The session manager's save request (a checkpoint, or a logout that may yet be cancelled)
// saves the day so far, and the timer and its session go on.
void TimerEndings::saveForSession() {
    if (uninstallerWait_.waiting()) {
        saveAfterTheWait_ = true;
        return;
    }
    if (stage_ == Stage::Running)
        save([this] { return workDay_.saveProgress(); }, Report::ToLog);
}

bool TimerEndings::takeEndAfterTheWait() {
    const EndAfterTheWait end = std::exchange(endAfterTheWait_, EndAfterTheWait::None);
    switch (end) {
    case EndAfterTheWait::Quit:
        saveAfterTheWait_ = false;
        quit();
        return true;
    case EndAfterTheWait::Session:
        saveAfterTheWait_ = false;
        endWithSession();
        return true;
    case EndAfterTheWait::None:
        break;
    }
    return false;
}

void TimerEndings::takeSaveAfterTheWait() {
    if (std::exchange(saveAfterTheWait_, false) && stage_ == Stage::Running)
        saveForSession();
}

// Nothing has been recorded yet: the timer ends without saving once start-up is back from the
// box it shows, which closes now.
void TimerEndings::endDuringStartup() {
    stage_ = Stage::Ending;
    stopTicking();
    if (QWidget* box = QApplication::activeModalWidget())
        box->close();
}

// The notes of the files kept for repair, then the failure that ended the save, if any. True
// when the save did not fail.
bool TimerEndings::save(const std::function<std::vector<std::string>()>& saving, Report report) {
    const auto tell = [this, report](const std::string& message) {
        // A quit request taken while a box was open: nothing more is shown.
        if (stage_ == Stage::Ending)
            return;
        if (report == Report::InBoxes)
            platform::showErrorBox(message);
        else
            log(message);
    };
    try {
        for (const std::string& note : saving())
            tell(note);
    } catch (const std::exception& error) {
        tell(error.what());
        return false;
    }
    return true;
}

void TimerEndings::stopTicking() {
    if (tick_)
        tick_->setEnabled(false);
}

void TimerEndings::finish() {
    stage_ = Stage::Ending;
    requests_.stopListening();
    stopTicking();
    QCoreApplication::exit(0);
}

} // namespace timer
