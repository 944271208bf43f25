// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/BenchFixture.h"

#include "common/TimeText.h"
#include "platform/SecondTimer.h"
#include "timer/core/LineList.h"

#include <filesystem>
#include <stdexcept>

using namespace timer;

std::string dayHistory(int count) {
    LineList list("0" + LineList::emptyLines(216));
    list.replaceLine(0, std::to_string(count));
    // Line i holds i times ten minutes as a fraction of a day: a count of 3 gives ten, twenty and
    // thirty minutes.
    for (int i = 1; i <= count; ++i)
        list.replaceLine(i, common::formatTime(common::DayFraction(i) * 600 / 86400));
    return list.text();
}

BenchTimer::BenchTimer() {
    drive_.installRecordings(std::filesystem::path(VAROZ_SOURCE_DIR) / "data" / "sounds");
    drive_.write("mcfft.his", dayHistory(0));
    drive_.write("mhf.his", dayHistory(0));
    drive_.write("mhfai.his", "0" + LineList::emptyLines(66));
    drive_.write("mofft.opt", "opt\r\n1:00:00\r\n0:15:00\r\n15.12.2026\r\n8:00:00\r\n13:00:00\r\n"
                              "19:00:00\r\n" +
                                  LineList::emptyLines(17));
    drive_.write("ReadMe.txt", "VAROZ\r\n");
    if (app_->start() != TimerApp::Startup::Running)
        throw std::runtime_error("the timer did not come to run");
    // Ticks come from the benchmark alone.
    app_->secondTimer().setEnabled(false);
}

BenchTimer::~BenchTimer() {
    app_.reset();
}

void BenchTimer::setTime(int secondOfDay) {
    // 45296 becomes 12:34:56.
    clock_.setTime(secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
}

void BenchTimer::tick() {
    // Emitted by hand, since the constructor disabled the second timer.
    emit app_->secondTimer().timeout();
}
