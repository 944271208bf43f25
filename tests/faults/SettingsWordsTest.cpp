// Words and empty texts typed as settings in the settings window: a work period that is a word
// fails at every tick while a session runs, one box at a time, while meals and the fixed-time
// sounds go on; an empty break is refused as a whole.
#include "TimerFixture.h"

#include "platform/AccessPassword.h"
#include "platform/ErrorBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
        SettingsWindow& s = *windows->settingsWindow;
        form().showSettings();
        s.passwordEdit->setText(QStringLiteral("135790"));
        s.workPeriodEdit->setText(work);
        s.breakEdit->setText(breakPeriod);
        s.breakfastEdit->setText(breakfast);
        s.lunchEdit->setText(lunch);
        s.dinnerEdit->setText(dinner);
        QTest::mouseClick(s.saveButton, Qt::LeftButton);
    }
};

TEST_F(SettingsWords, WordAsWorkPeriodFailsEachTickOnceWhileMealsAndFixedSoundsPlay) {
    setTime(6, 59, 0);
    MainWindow& f = startWithPassword();
    save(QStringLiteral("word"), QStringLiteral("0:15:00"), QString(), QStringLiteral("10:30:00"),
         QString());
    EXPECT_EQ(f.settings.lineAt(1), "word");
    EXPECT_EQ(f.settings.lineAt(4), "");
    EXPECT_EQ(f.settings.lineAt(5), "10:30:00");
    EXPECT_EQ(f.settings.lineAt(6), "");
    setTime(6, 59, 30);
    QTest::mouseClick(f.startButton, Qt::LeftButton);
    f.secondTimer->setEnabled(false);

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
    const int morning = f.morningSound.requestCount();
    const int night = f.nightSound.requestCount();
    const int endOfDay = f.endOfDaySound.requestCount();
    for (const auto& [h, m, s] : std::vector<std::tuple<int, int, int>>{
             {7, 0, 0}, {7, 54, 30}, {7, 59, 30}, {10, 30, 0}, {23, 0, 0}, {23, 59, 59}}) {
        shown.clear();
        tickAt(h, m, s);
        EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("'word' is not a valid time.")})
            << h << ":" << m << ":" << s;
    }
    EXPECT_EQ(f.morningSound.requestCount(), morning + 1);
    EXPECT_EQ(f.lunchSound.requestCount(), 1);
    EXPECT_EQ(f.nightSound.requestCount(), night + 1);
    EXPECT_EQ(f.endOfDaySound.requestCount(), endOfDay + 1);
    // No reminder, and the empty meals never play.
    EXPECT_EQ(f.workReminderSound.requestCount(), 0);
    EXPECT_EQ(f.breakReminderSound.requestCount(), 0);
    EXPECT_EQ(f.breakfastSound.requestCount(), 0);
    EXPECT_EQ(f.dinnerSound.requestCount(), 0);
    platform::setErrorBoxSink({});
}

TEST_F(SettingsWords, EmptyBreakIsRefusedAsAWhole) {
    MainWindow& f = startWithPassword();
    const std::string before = f.settings.text();
    save(QStringLiteral("2:00:00"), QString(), QStringLiteral("9:00:00"), QString(),
         QStringLiteral("20:00:00"));
    EXPECT_EQ(f.settings.text(), before);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(drive.read("mofft.opt"), settings("15.12.2026"));
    EXPECT_TRUE(errors.messages().empty());
}

} // namespace
