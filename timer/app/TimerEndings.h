// SPDX-License-Identifier: GPL-3.0-or-later
// The four ways the timer ends, each with its own rule, and the stage of its life they move on:
//   the main window's close saves, and tells in boxes what went wrong; a save that fails keeps
//     the window open; while the close runs, the one-copy lock says the timer is closing, so
//     that a second start waits for it rather than bringing it forward;
//   a quit request (from the uninstaller) saves nothing: the files are about to be removed; one
//     that comes while the close's boxes are open ends the timer as soon as the box in front
//     returns, which is at once, with nothing more saved or shown;
//   the session's end (SIGTERM, SIGHUP, SIGINT, or the session manager ending the session, on
//     which Qt would otherwise close the windows) saves, and tells the log what went wrong,
//     without a box and without refusing: the timer never holds up the end of the session; the
//     session's save request saves the day so far, and the timer goes on;
//   a quit request or the session's end during start-up ends the timer as soon as start-up is
//     back from its box, without saving: nothing has been recorded yet.
// While the uninstaller runs, a quit request and the session's end or save request wait for the
// end of the wait; a quit request then wins over the session's end.
// The log is standard error, one "VAROZ: ..." line per message; what could not be saved over a
// file kept for repair goes to a recovery file beside it (WorkDay::saveAll) whatever the way.
#pragma once

#include "timer/core/WorkDay.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class RequestServer;
class SecondTimer;
class SessionEnd;
} // namespace platform

namespace timer {

class SingleInstance;
class UninstallerWait;

class TimerEndings : public QObject {
public:
    // From now on the session's save and end requests are heard (platform::SessionEnd).
    TimerEndings(WorkDay& workDay, SingleInstance& instance, platform::RequestServer& requests,
                 const UninstallerWait& uninstallerWait, QObject* parent = nullptr);
    ~TimerEndings() override;

    TimerEndings(const TimerEndings&) = delete;
    TimerEndings& operator=(const TimerEndings&) = delete;

    // The tick, switched off when the timer ends.
    void stopAtTheEnd(platform::SecondTimer& tick) { tick_ = &tick; }
    // Start-up is done: the timer runs.
    void started() { stage_ = Stage::Running; }

    bool starting() const { return stage_ == Stage::Starting; }
    bool running() const { return stage_ == Stage::Running; }
    // Nothing more is saved, shown or ticked.
    bool ending() const { return stage_ == Stage::Ending; }
    // The main window's close is saving or showing its boxes.
    bool closing() const { return closing_; }

    // The main window's close handler: whether the window may close.
    bool close();
    void quit();
    void endWithSession();
    void saveForSession();

    // Once the uninstaller has ended: the quit request, or else the session's end, that came
    // meanwhile; whether there was one. What else came waits for takeSaveAfterTheWait.
    bool takeEndAfterTheWait();
    // The session's save request that came meanwhile.
    void takeSaveAfterTheWait();

private:
    enum class Stage { Starting, Running, Ending };
    // Where a save tells what went wrong: in boxes when the user closed the window and waits
    // for the outcome, otherwise in the log.
    enum class Report { InBoxes, ToLog };
    enum class EndAfterTheWait { None, Quit, Session };

    void endDuringStartup();
    bool save(const std::function<std::vector<std::string>()>& saving, Report report);
    void stopTicking();
    void finish();

    WorkDay& workDay_;
    SingleInstance& instance_;
    platform::RequestServer& requests_;
    const UninstallerWait& uninstallerWait_;
    std::unique_ptr<platform::SessionEnd> sessionEnd_;
    platform::SecondTimer* tick_ = nullptr;
    Stage stage_ = Stage::Starting;
    bool closing_ = false;
    EndAfterTheWait endAfterTheWait_ = EndAfterTheWait::None;
    bool saveAfterTheWait_ = false;
};

} // namespace timer
