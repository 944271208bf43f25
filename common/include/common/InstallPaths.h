// The installation folder and every file of it, as fixed full paths shared by the timer and the
// uninstaller. The programs never look files up relative to where they were started.
#pragma once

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
inline constexpr std::string_view ReportProgram = "C:\\Program Files\\ZUL\\VAROZ\\varoz-report";

// The salted hash of the access password that guards the settings. The installation writes it;
// the programs only read it.
inline constexpr std::string_view AccessHashFile = "C:\\Program Files\\ZUL\\VAROZ\\access.hash";

// The ten sounds, in the order the main window opens them.
inline constexpr std::string_view WorkReminderSound = "C:\\Program Files\\ZUL\\VAROZ\\msetv.wav";
inline constexpr std::string_view BreakReminderSound = "C:\\Program Files\\ZUL\\VAROZ\\msptv.wav";
inline constexpr std::string_view EndOfDaySound = "C:\\Program Files\\ZUL\\VAROZ\\msond.wav";
inline constexpr std::string_view MorningSound = "C:\\Program Files\\ZUL\\VAROZ\\gm.wav";
inline constexpr std::string_view DaySound = "C:\\Program Files\\ZUL\\VAROZ\\gd.wav";
inline constexpr std::string_view EveningSound = "C:\\Program Files\\ZUL\\VAROZ\\ge.wav";
inline constexpr std::string_view NightSound = "C:\\Program Files\\ZUL\\VAROZ\\gn.wav";
inline constexpr std::string_view BreakfastSound = "C:\\Program Files\\ZUL\\VAROZ\\bf.wav";
inline constexpr std::string_view LunchSound = "C:\\Program Files\\ZUL\\VAROZ\\d.wav";
inline constexpr std::string_view DinnerSound = "C:\\Program Files\\ZUL\\VAROZ\\s.wav";
inline constexpr std::array<std::string_view, 10> Sounds = {
    WorkReminderSound, BreakReminderSound, EndOfDaySound,  MorningSound, DaySound,
    EveningSound,      NightSound,         BreakfastSound, LunchSound,   DinnerSound,
};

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
