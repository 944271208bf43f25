// SPDX-License-Identifier: GPL-3.0-or-later
// The timer's command line: no argument starts it as before, --help and --version answer,
// --no-autostart is taken, Qt's own options (-session from a session manager that starts the timer
// again at login, -platform, ...) pass, and anything else is refused with Qt's reason.
#include "timer/core/TimerCommandLine.h"

#include <gtest/gtest.h>

using namespace timer;

namespace {

using Outcome = TimerCommandLine::Outcome;

struct ArgumentsCase {
    const char* name;
    QStringList arguments; // after the program's name
    Outcome outcome;
    bool autostart = true;
    const char* error = "";
};

class TimerArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(TimerArguments, AreAnsweredOrRefused) {
    const ArgumentsCase& c = GetParam();
    TimerCommandLine commandLine;
    EXPECT_EQ(commandLine.parse(QStringList{QStringLiteral("varoz")} + c.arguments), c.outcome);
    EXPECT_EQ(commandLine.errorText().toStdString(), c.error);
    if (c.outcome == Outcome::Run) {
        EXPECT_EQ(commandLine.options().autostart, c.autostart);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimerArguments,
    testing::Values(
        ArgumentsCase{"None", {}, Outcome::Run},
        ArgumentsCase{"NoAutostart", {"--no-autostart"}, Outcome::Run, false},
        ArgumentsCase{"Help", {"--help"}, Outcome::Help},
        ArgumentsCase{"ShortHelp", {"-h"}, Outcome::Help},
        ArgumentsCase{"Version", {"--version"}, Outcome::Version},
        ArgumentsCase{"ShortVersion", {"-v"}, Outcome::Version},
        ArgumentsCase{"SessionManagersRestart", {"-session", "1a2b3c_4d"}, Outcome::Run},
        ArgumentsCase{
            "QtPlatformAndStyle", {"-platform", "xcb", "-style=fusion", "-reverse"}, Outcome::Run},
        ArgumentsCase{"QtOptionWithAutostartOff",
                      {"--no-autostart", "-qwindowgeometry", "100x100+0+0"},
                      Outcome::Run,
                      false},
        ArgumentsCase{
            "UnknownOption", {"--bogus"}, Outcome::Error, true, "Unknown option 'bogus'."},
        ArgumentsCase{"ValueForAFlag",
                      {"--no-autostart=yes"},
                      Outcome::Error,
                      true,
                      "Unexpected value after '--no-autostart'."},
        ArgumentsCase{"QtOptionWithoutItsValue",
                      {"-session"},
                      Outcome::Error,
                      true,
                      "Missing value after '-session'."},
        ArgumentsCase{
            "Argument", {"mhf.his"}, Outcome::Error, true, "Unexpected argument 'mhf.his'."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
