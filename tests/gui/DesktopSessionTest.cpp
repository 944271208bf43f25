/*
 * Runs platform::prepareDesktopSession under controlled environments and checks what it leaves
 * behind. For each parameterized case the environment is set up first through ScopedVariable, then
 * the call is made, then QT_QPA_PLATFORM is read back with getenv. The last test passes a desktop
 * entry name as well and reads both names back from Qt.
 */
#include "platform/DesktopSession.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using testing_support::ScopedVariable;

struct PlatformCase {
    const char* name;
    std::optional<std::string> platform; // QT_QPA_PLATFORM before the call
    std::optional<std::string> display;  // DISPLAY
    std::optional<std::string> expected; // QT_QPA_PLATFORM after it
};

class DesktopSessionPlatform : public testing::TestWithParam<PlatformCase> {};

TEST_P(DesktopSessionPlatform, GoesThroughXOnlyWhenNothingElseIsAsked) {
    const PlatformCase& c = GetParam();
    ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
    ScopedVariable display("DISPLAY", c.display);
    // Set in every case, so an expected "xcb" shows that X was preferred to an available Wayland
    // display.
    ScopedVariable wayland("WAYLAND_DISPLAY", std::string("wayland-0"));

    platform::prepareDesktopSession(QStringLiteral("VAROZ"));

    const char* after = std::getenv("QT_QPA_PLATFORM");
    // getenv gives null for an unset variable, which becomes nullopt here. UnsetWithoutX therefore
    // demands that the variable stays unset; an empty string would fail.
    EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopSessionPlatform,
    testing::Values(
        // A Wayland session with XWayland: X, where the window can be placed and raised.
        PlatformCase{"UnsetWithX", std::nullopt, ":0", "xcb"},
        PlatformCase{"EmptyWithX", "", ":0", "xcb"},
        // The user's choice stands.
        PlatformCase{"WaylandAsked", "wayland", ":0", "wayland"},
        PlatformCase{"OffscreenAsked", "offscreen", ":0", "offscreen"},
        // No X server to go through: Qt chooses as it would.
        PlatformCase{"UnsetWithoutX", std::nullopt, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<PlatformCase>& info) { return info.param.name; });

TEST(DesktopSession, NamesTheWindowClassAndTheDesktopEntry) {
    // With a platform already asked for, the call leaves the choice alone, as in OffscreenAsked.
    ScopedVariable platform("QT_QPA_PLATFORM", std::string("offscreen"));
    platform::prepareDesktopSession(QStringLiteral("VAROZ"), QStringLiteral("io.zul.VAROZ"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("VAROZ"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("io.zul.VAROZ"));
}

} // namespace
