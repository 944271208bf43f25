// SPDX-License-Identifier: GPL-3.0-or-later
// A save that runs out of room, made real with a file size limit (as a full disk would stop
// it): the old file stays whole, the session stays in memory, and the next save that succeeds
// writes it.
#include "gui/TimerFixture.h"

#include <QPushButton>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace timer;

namespace {

using testing_support::crlf;

class FullDisk : public TimerFixture {
protected:
    ~FullDisk() override { lift(); }
    // Writes past this many bytes of a file fail (SIGXFSZ ignored, as a full disk gives an
    // error rather than a signal).
    void limitFilesTo(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        limited_ = true;
    }
    void lift() {
        if (!limited_)
            return;
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
        limited_ = false;
    }
    int filesInFolder() const {
        return static_cast<int>(
            std::distance(std::filesystem::directory_iterator(drive.installed("")),
                          std::filesystem::directory_iterator()));
    }
    std::string oneSession() const { return crlf({"1", "0:10:00"}) + LineList::emptyLines(215); }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool limited_ = false;
};

TEST_F(FullDisk, StopThatCannotSaveKeepsTheFileAndTheNextSaveWritesTheSession) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", oneSession());
    start();
    const int files = filesInFolder();
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 20, 0);
    limitFilesTo(64);
    setTime(10, 20, 0, 300);
    QTest::mouseClick(button("stopButton"), Qt::LeftButton);
    lift();

    EXPECT_EQ(errors.messages(), std::vector<QString>{QStringLiteral("Stream write error.")});
    EXPECT_EQ(drive.read("mhf.his"), oneSession());
    EXPECT_EQ(filesInFolder(), files);
    // The session is recorded in memory; the tick is not switched on by the failed Stop.
    EXPECT_EQ(day().dayHistory().lineAt(0), "2");
    EXPECT_EQ(day().dayHistory().lineAt(2), "0:30:00");
    EXPECT_FALSE(secondTimer()->isEnabled());
    EXPECT_TRUE(button("startButton")->isVisible());

    // The program goes on, and the next Stop saves both sessions.
    errors.clear();
    clickAt("startButton", 11, 0, 0);
    tickAt(11, 5, 0);
    clickAt("stopButton", 11, 5, 0, 200);
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_EQ(drive.read("mhf.his"),
              crlf({"3", "0:10:00", "0:30:00", "0:35:00"}) + LineList::emptyLines(213));
}

TEST_F(FullDisk, CloseThatCannotSaveStaysOpenAndTheNextCloseSavesTheSessionOnce) {
    installDataFiles("15.12.2026");
    drive.write("mhf.his", oneSession());
    const std::string settings = drive.read("mofft.opt");
    MainWindow& f = start();
    clickAt("startButton", 10, 0, 0);
    tickAt(10, 20, 0);
    limitFilesTo(64);
    const bool closed = f.close();
    lift();

    EXPECT_FALSE(closed);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(errors.messages(), std::vector<QString>{QStringLiteral("Stream write error.")});
    EXPECT_EQ(drive.read("mhf.his"), oneSession());
    EXPECT_EQ(drive.read("mofft.opt"), settings);

    errors.clear();
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_EQ(drive.read("mhf.his"), crlf({"2", "0:10:00", "0:30:00"}) + LineList::emptyLines(214));
    EXPECT_EQ(drive.read("mofft.opt"), settings);
}

} // namespace
