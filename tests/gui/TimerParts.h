// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a timer that hear requests and end it (TimerEndings, ControlRequests), without
// windows: a work day loaded from the data files of a real installation on a temporary drive
// C:, the one-copy lock and the endpoint in a runtime folder of the test's own, the clock set by
// the test and the error box recorded.
#pragma once

#include "platform/RequestServer.h"
#include "support/DayFiles.h"
#include "support/RecordingErrorBox.h"
#include "support/TestSupport.h"
#include "timer/app/SingleInstance.h"
#include "timer/app/TimerEndings.h"
#include "timer/app/UninstallerWait.h"
#include "timer/core/WorkDay.h"
#include "unit/PrivateRuntimeDir.h"

#include <QString>
#include <filesystem>
#include <gtest/gtest.h>

class TimerParts : public testing::Test {
protected:
    static inline const QString Title = QStringLiteral("VAROZ");

    TimerParts() {
        testing_support::installDataFiles(drive, "15.12.2026");
        workDay.load();
    }

    // A session from 10:00, ticked at 10:20, which a save records as 0:20:00.
    void runSession() {
        clock.setTime(10, 0, 0);
        workDay.start();
        clock.setTime(10, 20, 0);
        workDay.tick();
        clock.setTime(10, 20, 0, 500);
    }
    // The day history becomes a folder: no save of it can succeed.
    void blockDayHistory() {
        std::filesystem::remove(drive.installed("mhf.his"));
        std::filesystem::create_directory(drive.installed("mhf.his"));
    }
    bool sessionSaved() const { return drive.read("mhf.his").substr(0, 12) == "1\r\n0:20:00\r\n"; }

    endpoint_testing::PrivateRuntimeDir runtime;
    testing_support::TempDriveC drive;
    testing_support::FixedClock clock{{2026, 12, 15, 9, 15, 0, 0}};
    testing_support::RecordingErrorBox errors;
    timer::WorkDay workDay;
    timer::SingleInstance instance{Title};
    platform::RequestServer server{Title};
    timer::UninstallerWait uninstallerWait;
    timer::TimerEndings endings{workDay, instance, server, uninstallerWait};
};
