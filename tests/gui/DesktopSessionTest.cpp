// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopSession.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace {

using testing_support::ScopedVariable;

struct PlatformCase {
    const char* name;
    std::optional<std::string> platform; // QT_QPA_PLATFORM before the call
    std::optional<std::string> display;  // DISPLAY
    std::optional<std::string> wayland;  // WAYLAND_DISPLAY
    std::optional<std::string> expected; // QT_QPA_PLATFORM after it
};

class DesktopSessionPlatform : public testing::TestWithParam<PlatformCase> {};

TEST_P(DesktopSessionPlatform, GoesThroughXWhereItCanAndWaylandOtherwise) {
    const PlatformCase& c = GetParam();
    ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
    ScopedVariable display("DISPLAY", c.display);
    ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);

    platform::prepareDesktopSession(QStringLiteral("VAROZ"));

    const char* after = std::getenv("QT_QPA_PLATFORM");
    EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, c.expected);
}

const std::optional<std::string> Unset;

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopSessionPlatform,
    testing::Values(
        // A Wayland session with XWayland: X, where the window can be placed and raised, and
        // Wayland should X not answer.
        PlatformCase{"UnsetWithX", Unset, ":0", "wayland-0", "xcb;wayland"},
        PlatformCase{"EmptyWithX", "", ":0", "wayland-0", "xcb;wayland"},
        PlatformCase{"UnsetWithXAlone", Unset, ":0", Unset, "xcb;wayland"},
        // A Wayland session without XWayland: Wayland itself.
        PlatformCase{"UnsetWithoutX", Unset, Unset, "wayland-0", "wayland;xcb"},
        // The user's choice stands.
        PlatformCase{"WaylandAsked", "wayland", ":0", "wayland-0", "wayland"},
        PlatformCase{"OffscreenAsked", "offscreen", ":0", "wayland-0", "offscreen"},
        // Neither display: Qt chooses as it would.
        PlatformCase{"UnsetWithNeither", Unset, Unset, Unset, Unset}),
    [](const testing::TestParamInfo<PlatformCase>& info) { return info.param.name; });

TEST(DesktopSession, NamesTheWindowClassAndTheDesktopEntry) {
    // With a platform already asked for, the call leaves the choice alone, as in OffscreenAsked.
    ScopedVariable platform("QT_QPA_PLATFORM", std::string("offscreen"));
    platform::prepareDesktopSession(QStringLiteral("VAROZ"), QStringLiteral("io.zul.VAROZ"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("VAROZ"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.zul.VAROZ"));
}

// A program that cannot reach a window system ends with Qt's fatal message, and the reason
// (Qt's warnings before it) and the message itself are in the program log first.
TEST(DesktopSessionLog, AFatalMessageIsLoggedWithTheWarningsBeforeIt) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "varoz-state-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path state = pattern;
    ScopedVariable stateHome("XDG_STATE_HOME", pattern);

    EXPECT_DEATH(
        {
            platform::prepareWindowSystem(QStringLiteral("VAROZ"));
            qWarning("could not connect to display");
            qFatal("no Qt platform plugin could be initialized.\nAvailable platform plugins are: "
                   "xcb.");
        },
        "no Qt platform plugin could be initialized");

    std::ifstream log(state / "varoz" / "varoz.log");
    std::ostringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find(" VAROZ: could not connect to display\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find(" VAROZ: ends: no Qt platform plugin could be initialized. "
                              "Available platform plugins are: xcb.\n"),
              std::string::npos)
        << text.str();
    fs::remove_all(state);
}

// A display that goes away ends the program from within Qt: its word is logged at once.
TEST(DesktopSessionLog, ALostDisplayIsLogged) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "varoz-state-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path state = pattern;
    ScopedVariable stateHome("XDG_STATE_HOME", pattern);

    platform::prepareWindowSystem(QStringLiteral("VAROZ"));
    qWarning("an ordinary warning");
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");

    std::ifstream log(state / "varoz" / "varoz.log");
    std::ostringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find(" VAROZ: ends: The X11 connection broke (error 1). Did the X11 "
                              "server die?\n"),
              std::string::npos)
        << text.str();
    EXPECT_EQ(text.str().find("ordinary"), std::string::npos) << text.str();
    fs::remove_all(state);
}

} // namespace
