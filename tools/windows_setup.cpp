// SPDX-License-Identifier: GPL-3.0-or-later
// varoz-setup: what the Windows installer (scripts/windows, NSIS) asks of the programs' own code
// once it has copied the programs, sounds and ReadMe.txt into "C:\Program Files\ZUL\VAROZ\":
//
//   varoz-setup data-files        makes the first data files that are missing (the clean
//                                 template, both histories, the settings with today's date);
//                                 one that exists is never written
//   varoz-setup password DIGITS   stores the salted hash of the access password, unless one is
//                                 set already; the hash is of the password's UTF-8 bytes, as the
//                                 timer checks it
//
// Exit code 0 when done, 1 with the reason on stderr when not, 2 for bad arguments.
#include "common/InstallPaths.h"
#include "common/TimeText.h"
#include "installation/AccessHash.h"
#include "installation/FirstDataFiles.h"
#include "platform/Errors.h"
#include "platform/InstallFiles.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

int usage() {
    std::fprintf(stderr, "usage: varoz-setup data-files | varoz-setup password DIGITS\n");
    return 2;
}

void makeDataFiles() {
    using namespace common::install;
    const std::string history = installation::emptyHistory();
    platform::createFileOnce(CleanTemplateFile, history, platform::FileAccess::Shared);
    platform::createFileOnce(DayHistoryFile, history, platform::FileAccess::Shared);
    platform::createFileOnce(AllTimeHistoryFile, history, platform::FileAccess::Shared);
    platform::createFileOnce(SettingsFile, installation::firstSettings(common::todayText()),
                             platform::FileAccess::Shared);
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    try {
        if (command == "data-files" && argc == 2) {
            makeDataFiles();
            return 0;
        }
        if (command == "password" && argc == 3) {
            const std::string_view digits = argv[2];
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                               [](char c) { return c >= '0' && c <= '9'; })) {
                std::fprintf(stderr, "varoz-setup: the access password is digits only\n");
                return 2;
            }
            if (!installation::AccessHash().store(
                    QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()))))
                std::fprintf(stderr, "varoz-setup: an access password is set already; kept\n");
            return 0;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "varoz-setup: %s\n", error.what());
        return 1;
    }
    return usage();
}
