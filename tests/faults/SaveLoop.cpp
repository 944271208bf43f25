// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a day history over "C:\Program Files\ZUL\VAROZ\mhf.his" again and again, alternating
// two known contents, until it is killed (or, with a count, that many times). After its first
// save it writes one byte to its standard output, so that a driver knows the loop is running.
#include "common/InstallPaths.h"
#include "faults/SaveContents.h"
#include "timer/core/LineList.h"

#include <cstdlib>
#include <unistd.h>

using namespace timer;

int main(int argc, char** argv) {
    const long saves = argc > 1 ? std::atol(argv[1]) : -1;
    const LineList first(saveLoopContent('A'));
    const LineList second(saveLoopContent('B'));
    for (long done = 0; saves < 0 || done < saves; ++done) {
        (done % 2 == 0 ? first : second).saveFile(common::install::DayHistoryFile);
        if (done == 0 && ::write(STDOUT_FILENO, "+", 1) != 1)
            return 1;
    }
    return 0;
}
