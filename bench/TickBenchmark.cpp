// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU time of one tick of the second timer (the work day's tick and the main window
// showing it), on offscreen widgets with the real recordings. The clock moves on by one second
// per iteration, as with real ticks, and stays within hours where no greeting, meal, reminder or
// end of day falls, so that every tick does the same work.
// "Tick" is the handler alone; "TickAndRepaint" adds the repaint that the event loop then does.
// Also the program's main: the benchmarks run on the offscreen platform with ALSA's default device
// made a null output (scripts/sound-output.conf) unless the environment says otherwise.
#include "bench/BenchFixture.h"
#include "timer/ui/StatusPanels.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace timer;

namespace {

constexpr int TenOClock = 10 * 3600;

enum class Mode { Stopped, Running };

// Ticks from 10:00:01 on, back to 10:00:01 after span seconds.
void tick(benchmark::State& state, Mode mode, bool repaint) {
    BenchTimer timer;
    timer.setTime(TenOClock);
    // Running, the elapsed time stays below the first work reminder (at 55 minutes of an hour).
    const int span = mode == Mode::Running ? 50 * 60 - 1 : 3 * 3600 - 1;
    if (mode == Mode::Running)
        timer.day().start();
    QCoreApplication::processEvents();
    int second = 0;
    for (auto _ : state) {
        timer.setTime(TenOClock + 1 + second);
        second = (second + 1) % span;
        timer.tick();
        if (repaint)
            QCoreApplication::processEvents();
    }
    if (!timer.errors().messages().empty())
        state.SkipWithError("an error box was shown");
}

void BM_Tick_Stopped(benchmark::State& state) {
    tick(state, Mode::Stopped, false);
}
void BM_Tick_Running(benchmark::State& state) {
    tick(state, Mode::Running, false);
}
void BM_TickAndRepaint_Running(benchmark::State& state) {
    tick(state, Mode::Running, true);
}

} // namespace

BENCHMARK(BM_Tick_Stopped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick_Running)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAndRepaint_Running)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ALSA_CONFIG_PATH", VAROZ_SOURCE_DIR "/scripts/sound-output.conf", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
