#include "TimerFixture.h"

#include "RunningLamp.h"
#include "StatusPanels.h"
#include "platform/Cp1251.h"
#include "platform/ErrorBox.h"

#include <QTest>
#include <filesystem>

TimerFixture::TimerFixture() {
    drive.installRecordings(std::filesystem::path(VAROZ_SOURCE_DIR) / "install" / "sounds");
}

TimerFixture::~TimerFixture() {
    windows.reset();
    sound.reset();
}

MainWindow& TimerFixture::start() {
    platform::setApplicationTitle(QStringLiteral("VAROZ"));
    sound = std::make_unique<platform::SoundOutput>();
    windows = std::make_unique<TimerWindows>(*sound);
    secondTimer()->setEnabled(false);
    return *windows->mainWindow;
}

void TimerFixture::tickAt(int h, int m, int s, int ms) {
    clock.setTime(h, m, s, ms);
    emit secondTimer()->timeout();
}

void TimerFixture::clickAt(const char* name, int h, int m, int s, int ms) {
    clock.setTime(h, m, s, ms);
    QTest::mouseClick(button(name), Qt::LeftButton);
    secondTimer()->setEnabled(false);
}

QColor TimerFixture::lampColour() {
    return control<RunningLamp>("runningLamp")->brushColor();
}

std::string TimerFixture::elapsedText() {
    return platform::toCp1251(control<StatusPanels>("statusPanels")->panelText(1));
}

QString TimerFixture::datePanel() {
    return control<StatusPanels>("statusPanels")->panelText(3);
}

std::string TimerFixture::text(const QAbstractButton* button) const {
    return platform::toCp1251(button->text());
}
