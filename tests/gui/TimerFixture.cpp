#include "TimerFixture.h"

#include "StatusPanels.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"

#include <QAbstractButton>
#include <filesystem>

std::string emptyHistory(int room) {
    return LineList::emptyLines(room, "0");
}

TimerFixture::TimerFixture() {
    drive.installRecordings(std::filesystem::path(VAROZ_SOURCE_DIR) / "install" / "sounds");
}

TimerFixture::~TimerFixture() {
    windows.reset();
    sound.reset();
}

std::string TimerFixture::settings(const std::string& storedDate, const std::string& workPeriod,
                                   const std::string& breakPeriod, const std::string& breakfast,
                                   const std::string& lunch, const std::string& dinner) const {
    return "opt\r\n" + workPeriod + "\r\n" + breakPeriod + "\r\n" + storedDate + "\r\n" +
           breakfast + "\r\n" + lunch + "\r\n" + dinner + "\r\n" + LineList::emptyLines(17);
}

void TimerFixture::installDataFiles(const std::string& storedDate) {
    drive.write("mcfft.his", emptyHistory());
    drive.write("mhf.his", emptyHistory());
    drive.write("mhfai.his", emptyHistory(66));
    drive.write("mofft.opt", settings(storedDate));
    drive.write("ReadMe.txt", "VAROZ\r\n");
}

MainWindow& TimerFixture::start() {
    platform::setApplicationTitle(QStringLiteral("VAROZ"));
    sound = std::make_unique<platform::SoundOutput>();
    windows = std::make_unique<TimerWindows>(*sound);
    // Ticks come from the test alone.
    windows->mainWindow->secondTimer->setEnabled(false);
    return *windows->mainWindow;
}

void TimerFixture::tickAt(int h, int m, int s, int ms) {
    clock.setTime(h, m, s, ms);
    form().tick();
}

std::string TimerFixture::elapsedText() {
    return platform::toCp1251(form().statusPanels->panelText(1));
}

std::string TimerFixture::text(const QAbstractButton* button) const {
    return platform::toCp1251(button->text());
}
