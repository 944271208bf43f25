// SPDX-License-Identifier: GPL-3.0-or-later
// The installation folder and every file of it, as fixed full paths shared by the timer and the
// uninstaller. The programs never look files up relative to where they were started.
#pragma once

// The ten sounds (WorkReminderSound...DinnerSound) and their order (Sounds), generated from the
// one list of them (data/sounds/sounds.list).
#include "common/Sounds.h"

#include <array>
#include <string_view>

namespace common::install {

inline constexpr std::string_view SettingsFile = "C:\\Program Files\\ZUL\\VAROZ\\mofft.opt";
inline constexpr std::string_view DayHistoryFile = "C:\\Program Files\\ZUL\\VAROZ\\mhf.his";
inline constexpr std::string_view AllTimeHistoryFile = "C:\\Program Files\\ZUL\\VAROZ\\mhfai.his";
inline constexpr std::string_view CleanTemplateFile = "C:\\Program Files\\ZUL\\VAROZ\\mcfft.his";
inline constexpr std::string_view ReadMeFile = "C:\\Program Files\\ZUL\\VAROZ\\ReadMe.txt";
inline constexpr std::string_view TimerProgram = "C:\\Program Files\\ZUL\\VAROZ\\VAROZ.exe";
inline constexpr std::string_view UninstallerProgram = "C:\\Program Files\\ZUL\\VAROZ\\Quorp.exe";
// The report's file name comes from the build (VAROZ_REPORT_FILE): ".exe" on Windows.
inline constexpr std::string_view ReportProgram =
    "C:\\Program Files\\ZUL\\VAROZ\\" VAROZ_REPORT_FILE;

// The salted hash of the access password that guards the settings: in the programs only
// installation::AccessHash writes and checks it; scripts/install writes it in the same form.
inline constexpr std::string_view AccessHashFile = "C:\\Program Files\\ZUL\\VAROZ\\access.hash";

// What the uninstaller deletes, in this order: the timer's own files, then what the installation
// added beside them since (the report, whose menu entry leaves with it, and the access hash). Not
// the uninstaller itself, nor the folder.
inline constexpr std::array<std::string_view, 18> RemovalList = {
    BreakfastSound, LunchSound,        DaySound,          EveningSound,       MorningSound,
    NightSound,     WorkReminderSound, EndOfDaySound,     BreakReminderSound, DinnerSound,
    TimerProgram,   ReadMeFile,        CleanTemplateFile, DayHistoryFile,     AllTimeHistoryFile,
    SettingsFile,   ReportProgram,     AccessHashFile,
};

} // namespace common::install
