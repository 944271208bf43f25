// SPDX-License-Identifier: GPL-3.0-or-later
// Words and empty texts typed as settings in the settings window: a work period that is a word
// fails at every tick while a session runs, one box at a time, while meals and the fixed-time
// sounds go on; an empty break is refused as a whole.
#include "gui/TimerFixture.h"

#include "platform/AccessPassword.h"
#include "platform/ErrorBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace timer;

namespace {

class SettingsWords : public TimerFixture {
protected:
    MainWindow& startWithPassword() {
        installDataFiles("15.12.2026");
        drive.write("access.hash", platform::hashAccessPassword("135790") + "\n");
        return start();
    }
    // Types the password and the five values into the settings window and saves them.
    void save(const QString& work, const QString& breakPeriod, const QString& breakfast,
              const QString& lunch, const QString& dinner) {
        SettingsWindow& s = app->settingsWindow();
        QTest::mouseClick(button("settingsButton"), Qt::LeftButton);
        const auto type = [&s](const char* box, const QString& text) {
            s.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(text);
        };
        type("passwordEdit", QStringLiteral("135790"));
        type("workPeriodEdit", work);
        type("breakEdit", breakPeriod);
        type("breakfastEdit", breakfast);
        type("lunchEdit", lunch);
        type("dinnerEdit", dinner);
        QTest::mouseClick(s.findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    }
};

TEST_F(SettingsWords, WordAsWorkPeriodFailsEachTickOnceWhileMealsAndFixedSoundsPlay) {
    setTime(6, 59, 0);
    startWithPassword();
    save(QStringLiteral("word"), QStringLiteral("0:15:00"), QString(), QStringLiteral("10:30:00"),
         QString());
    EXPECT_EQ(day().settings().lineAt(1), "word");
    EXPECT_EQ(day().settings().lineAt(4), "");
    EXPECT_EQ(day().settings().lineAt(5), "10:30:00");
    EXPECT_EQ(day().settings().lineAt(6), "");
    setTime(6, 59, 30);
    QTest::mouseClick(button("startButton"), Qt::LeftButton);
    secondTimer()->setEnabled(false);

    // Each box lets a tick run while it is open, as a modal box does; that tick shows none.
    std::vector<QString> shown;
    bool nested = false;
    platform::setErrorBoxSink([&](const QString&, const QString& text) {
        shown.push_back(text);
        if (!nested) {
            // A second at which nothing is due to play.
            nested = true;
            const platform::LocalDateTime now = clock.now();
            tickAt(12, 0, 0);
            clock.set(now);
            nested = false;
        }
    });
    const int morning = player(TimerSound::Morning).requestCount();
    const int night = player(TimerSound::Night).requestCount();
    const int endOfDay = player(TimerSound::EndOfDay).requestCount();
    for (const auto& [h, m, s] : std::vector<std::tuple<int, int, int>>{
             {7, 0, 0}, {7, 54, 30}, {7, 59, 30}, {10, 30, 0}, {23, 0, 0}, {23, 59, 59}}) {
        shown.clear();
        tickAt(h, m, s);
        EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("'word' is not a valid time.")})
            << h << ":" << m << ":" << s;
    }
    EXPECT_EQ(player(TimerSound::Morning).requestCount(), morning + 1);
    EXPECT_EQ(player(TimerSound::Lunch).requestCount(), 1);
    EXPECT_EQ(player(TimerSound::Night).requestCount(), night + 1);
    EXPECT_EQ(player(TimerSound::EndOfDay).requestCount(), endOfDay + 1);
    // No reminder, and the empty meals never play.
    EXPECT_EQ(player(TimerSound::WorkReminder).requestCount(), 0);
    EXPECT_EQ(player(TimerSound::BreakReminder).requestCount(), 0);
    EXPECT_EQ(player(TimerSound::Breakfast).requestCount(), 0);
    EXPECT_EQ(player(TimerSound::Dinner).requestCount(), 0);
    platform::setErrorBoxSink({});
}

TEST_F(SettingsWords, EmptyBreakIsRefusedAsAWhole) {
    MainWindow& f = startWithPassword();
    const std::string before = day().settings().text();
    save(QStringLiteral("2:00:00"), QString(), QStringLiteral("9:00:00"), QString(),
         QStringLiteral("20:00:00"));
    EXPECT_EQ(day().settings().text(), before);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(drive.read("mofft.opt"), testing_support::settingsFile("15.12.2026"));
    EXPECT_TRUE(errors.messages().empty());
}

} // namespace
