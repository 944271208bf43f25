// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TimerFixture.h"

#include "platform/Cp1251.h"
#include "timer/ui/RunningLamp.h"
#include "timer/ui/StatusPanels.h"

#include <QTest>
#include <filesystem>
#include <stdexcept>

using namespace timer;

TimerFixture::TimerFixture() {
    drive.installRecordings(std::filesystem::path(VAROZ_SOURCE_DIR) / "data" / "sounds");
}

TimerFixture::~TimerFixture() {
    // The timer goes while the clock, drive and error box still exist.
    app.reset();
}

TimerApp::Startup TimerFixture::startUp() {
    const TimerApp::Startup startup = app->start();
    if (startup == TimerApp::Startup::Running) {
        // Off before the wait below runs the event loop, so that no real tick gets in.
        secondTimer()->setEnabled(false);
        // The desktop's additions come once the main window is on the (offscreen) screen.
        if (!QTest::qWaitFor([this] { return app->desktopAdditionsBuilt(); }))
            throw std::runtime_error("the main window did not reach the screen");
    }
    return startup;
}

MainWindow& TimerFixture::start() {
    if (startUp() != TimerApp::Startup::Running)
        throw std::runtime_error("the timer did not come to run");
    return mainWindow();
}

void TimerFixture::tickAt(int h, int m, int s, int ms) {
    clock.setTime(h, m, s, ms);
    // Emitting the signal directly reaches its slots though the timer is disabled.
    emit secondTimer()->timeout();
}

void TimerFixture::clickAt(const char* name, int h, int m, int s, int ms) {
    clock.setTime(h, m, s, ms);
    QTest::mouseClick(button(name), Qt::LeftButton);
    // Off again, in case the click switched it on.
    secondTimer()->setEnabled(false);
}

QColor TimerFixture::lampColour() {
    return control<RunningLamp>("runningLamp")->brushColor();
}

std::string TimerFixture::elapsedText() {
    // Panels count from 0, so this is the second; the result is CP1251 bytes, not UTF-8.
    return platform::toCp1251(control<StatusPanels>("statusPanels")->panelText(1));
}

QString TimerFixture::datePanel() {
    return control<StatusPanels>("statusPanels")->panelText(3);
}

std::string TimerFixture::text(const QAbstractButton* button) const {
    return platform::toCp1251(button->text());
}
