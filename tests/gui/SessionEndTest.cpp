// SPDX-License-Identifier: GPL-3.0-or-later
// What the user's session asks of the program: the session manager's save request only asks for
// a save, the ending signals end it. The save request comes through the application's own
// session manager object, as the window system's session management delivers it.
#include "platform/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

namespace {

struct Spies {
    explicit Spies(platform::SessionEnd& sessionEnd)
        : saves(&sessionEnd, &platform::SessionEnd::saveRequested),
          endings(&sessionEnd, &platform::SessionEnd::ending) {}
    QSignalSpy saves;
    QSignalSpy endings;
};

TEST(SessionEnd, SaveRequestOfTheSessionManagerAsksForASaveOnly) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    auto* manager = app->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr) << "Qt built without session management";
    platform::SessionEnd sessionEnd;
    Spies spies(sessionEnd);

    emit app->commitDataRequest(*manager);
    QCoreApplication::processEvents();

    EXPECT_EQ(spies.saves.count(), 1);
    EXPECT_EQ(spies.endings.count(), 0);
}

class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, EndsTheProgramThroughTheEventLoop) {
    platform::SessionEnd sessionEnd;
    Spies spies(sessionEnd);

    ASSERT_EQ(std::raise(GetParam()), 0);
    // The handler only notes the signal; the program hears of it on its own thread.
    EXPECT_EQ(spies.endings.count(), 0);
    EXPECT_TRUE(spies.endings.wait(20000));
    EXPECT_EQ(spies.endings.count(), 1);
    EXPECT_EQ(spies.saves.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                             switch (info.param) {
                             case SIGTERM:
                                 return "Term";
                             case SIGHUP:
                                 return "Hangup";
                             default:
                                 return "Interrupt";
                             }
                         });

} // namespace
