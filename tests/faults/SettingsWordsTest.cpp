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
    TForm1& startWithPassword() {
        installDataFiles("15.12.2026");
        drive.write("access.hash", platform::hashAccessPassword("135790") + "\n");
        return start();
    }
    // Types the password and the five values into the settings window and saves them.
    void save(const QString& work, const QString& breakPeriod, const QString& breakfast,
              const QString& lunch, const QString& dinner) {
        TForm3& s = *windows->Form3;
        form().Button4Click();
        s.LE1->setText(QStringLiteral("135790"));
        s.LE2->setText(work);
        s.LE3->setText(breakPeriod);
        s.LE4->setText(breakfast);
        s.LE5->setText(lunch);
        s.LE6->setText(dinner);
        QTest::mouseClick(s.Button1, Qt::LeftButton);
    }
};

TEST_F(SettingsWords, WordAsWorkPeriodFailsEachTickOnceWhileMealsAndFixedSoundsPlay) {
    setTime(6, 59, 0);
    TForm1& f = startWithPassword();
    save(QStringLiteral("word"), QStringLiteral("0:15:00"), QString(), QStringLiteral("10:30:00"),
         QString());
    EXPECT_EQ(f.opt.LineAt(1), "word");
    EXPECT_EQ(f.opt.LineAt(4), "");
    EXPECT_EQ(f.opt.LineAt(5), "10:30:00");
    EXPECT_EQ(f.opt.LineAt(6), "");
    setTime(6, 59, 30);
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    f.Timer1->setEnabled(false);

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
    const int morning = f.GM.requestCount();
    const int night = f.GN.requestCount();
    const int endOfDay = f.MP2.requestCount();
    for (const auto& [h, m, s] : std::vector<std::tuple<int, int, int>>{
             {7, 0, 0}, {7, 54, 30}, {7, 59, 30}, {10, 30, 0}, {23, 0, 0}, {23, 59, 59}}) {
        shown.clear();
        tickAt(h, m, s);
        EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("'word' is not a valid time.")})
            << h << ":" << m << ":" << s;
    }
    EXPECT_EQ(f.GM.requestCount(), morning + 1);
    EXPECT_EQ(f.D.requestCount(), 1);
    EXPECT_EQ(f.GN.requestCount(), night + 1);
    EXPECT_EQ(f.MP2.requestCount(), endOfDay + 1);
    // No reminder, and the empty meals never play.
    EXPECT_EQ(f.MP.requestCount(), 0);
    EXPECT_EQ(f.MP1.requestCount(), 0);
    EXPECT_EQ(f.BF.requestCount(), 0);
    EXPECT_EQ(f.S.requestCount(), 0);
    platform::setErrorBoxSink({});
}

TEST_F(SettingsWords, EmptyBreakIsRefusedAsAWhole) {
    TForm1& f = startWithPassword();
    const std::string before = f.opt.text();
    save(QStringLiteral("2:00:00"), QString(), QStringLiteral("9:00:00"), QString(),
         QStringLiteral("20:00:00"));
    EXPECT_EQ(f.opt.text(), before);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(drive.read("mofft.opt"), settings("15.12.2026"));
    EXPECT_TRUE(errors.messages().empty());
}

} // namespace
