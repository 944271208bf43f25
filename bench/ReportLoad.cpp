// SPDX-License-Identifier: GPL-3.0-or-later
// The history report's window on a large or damaged history: how long the reading takes, and how
// long from the start of the program to the window's first paint, on the display of the run. It
// runs the report's own start (report/main.cpp) on the installation of VAROZ_DRIVE_C and prints
// one line:
//   load_ms=<reading the files> paint_ms=<from main to the first paint> days=<days read>
//   note=<the window's note, or nothing>
// A window that has not painted after 60 s counts as frozen: exit code 1.
#include "report/core/CommandLine.h"
#include "report/core/History.h"
#include "report/core/Summary.h"
#include "report/ui/ReportWindow.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Ends the event loop at the first paint of any widget of the window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget& window) : window_(window) {}
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_) {
            painted_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    QWidget& window_;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point began = Clock::now();
    QApplication app(argc, argv);
    const Clock::time_point loading = Clock::now();
    report::History history = report::loadHistory();
    const double loadMs = millisecondsSince(loading);
    const std::size_t days = history.days.size();
    report::DateRange range =
        report::defaultRange(history.days, std::nullopt, std::nullopt, report::localToday());
    if (range.from > range.to)
        range.from = range.to;
    report::ReportWindow window(std::move(history), range);
    FirstPaint firstPaint(window);
    app.installEventFilter(&firstPaint);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    window.show();
    QApplication::exec();
    const double paintMs = millisecondsSince(began);
    if (!firstPaint.painted()) {
        std::printf("frozen: no paint within 60 s\n");
        return 1;
    }
    const auto* note = window.findChild<QLabel*>(QStringLiteral("note"));
    std::printf("load_ms=%.1f paint_ms=%.1f days=%zu note=%s\n", loadMs, paintMs, days,
                note ? qUtf8Printable(note->text().replace(QLatin1Char('\n'), QLatin1String("; ")))
                     : "");
    return 0;
}
