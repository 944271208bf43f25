// SPDX-License-Identifier: GPL-3.0-or-later
// The same-work floor of the benchmarks: what Qt and the X server cost for the work the timer's
// main window shows each second, and nothing else. A tool window of the timer's size that, a few
// milliseconds after each wall-clock second begins, sets a caption of the timer's length holding
// the time and redraws one status text of the timer's size. Its idle load and memory are what
// the timer is measured against.
#include <QApplication>
#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWidget>

namespace {

// The timer's caption: its prefix (the product and version, padded), the time, " * ".
const QString CaptionPrefix =
    QStringLiteral("Same-work window")
        .leftJustified(
            QStringLiteral("ZUL VAROZ version_" VAROZ_VERSION "                  * ").size());

// One sunken status panel with a line of text, repainted when the text changes.
class StatusText : public QWidget {
public:
    using QWidget::QWidget;
    void setText(const QString& text) {
        if (text == text_)
            return;
        text_ = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = rect().adjusted(0, 2, -2, 0);
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, this);
        painter.drawText(frame.rect.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
    }

private:
    QString text_;
};

class SameWorkWindow : public QWidget {
public:
    SameWorkWindow()
        : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
          status_(this) {
        setFixedSize(344, 123);
        QFont font = this->font();
        font.setPixelSize(11);
        status_.setFont(font);
        status_.setGeometry(40, 104, 130, 19);
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &SameWorkWindow::tick);
        showTime(QTime::currentTime());
        schedule();
    }

private:
    // The next tick 15 ms into the next second, as the timer's own second tick comes.
    void schedule() { timer_.start(1000 - QTime::currentTime().msec() + 15); }
    void tick() {
        schedule();
        showTime(QTime::currentTime());
    }
    void showTime(QTime now) {
        const QString time = now.toString(QStringLiteral("H:mm:ss"));
        setWindowTitle(CaptionPrefix + time + QStringLiteral(" * "));
        status_.setText(time);
    }

    StatusText status_;
    QTimer timer_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SameWorkWindow window;
    window.show();
    return QApplication::exec();
}
