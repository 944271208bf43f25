// SPDX-License-Identifier: GPL-3.0-or-later
// The time of one atomic save of a day history (216 lines of room, ten totals), fsync and
// rename included, in a temporary drive C: folder on the file system of $TMPDIR. Each save is
// timed alone, so that the worst one shows beside the median.
#include "bench/BenchFixture.h"
#include "common/InstallPaths.h"
#include "timer/core/LineList.h"

#include <algorithm>
#include <benchmark/benchmark.h>

using namespace timer;

namespace {

void BM_SaveDayHistory(benchmark::State& state) {
    testing_support::TempDriveC drive;
    const LineList history(dayHistory(10));
    for (auto _ : state)
        history.saveFile(common::install::DayHistoryFile);
}

double worst(const std::vector<double>& times) {
    return *std::max_element(times.begin(), times.end());
}

} // namespace

BENCHMARK(BM_SaveDayHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(200)
    ->ComputeStatistics("max", worst);
