// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DayFiles.h"

namespace testing_support {

namespace {

std::string emptyLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\r\n";
    return text;
}

} // namespace

std::string emptyHistory(int room) {
    // The first break ends the "0" line itself: room 66 gives "0" and 66 breaks, 133 bytes.
    return "0" + emptyLines(room);
}

std::string settingsFile(const std::string& storedDate, const std::string& workPeriod,
                         const std::string& breakPeriod, const std::string& breakfast,
                         const std::string& lunch, const std::string& dinner) {
    // The stored date is the first parameter but the fourth line, after "opt" and both periods.
    return "opt\r\n" + workPeriod + "\r\n" + breakPeriod + "\r\n" + storedDate + "\r\n" +
           breakfast + "\r\n" + lunch + "\r\n" + dinner + "\r\n" + emptyLines(17);
}

void installDataFiles(const TempDriveC& drive, const std::string& storedDate) {
    drive.write("mcfft.his", emptyHistory());
    drive.write("mhf.his", emptyHistory());
    drive.write("mhfai.his", emptyHistory(66));
    drive.write("mofft.opt", settingsFile(storedDate));
    drive.write("ReadMe.txt", "VAROZ\r\n");
}

} // namespace testing_support
