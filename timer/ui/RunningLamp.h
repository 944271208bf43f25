// The main window's running lamp: a filled circle in the colour it is given (lime while a session
// runs, red otherwise).
#pragma once

#include <QColor>
#include <QWidget>

namespace timer {

class RunningLamp : public QWidget {
    Q_OBJECT

public:
    explicit RunningLamp(QWidget* parent = nullptr);
    QColor brushColor() const { return brush_; }
    void setBrushColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_ = Qt::white;
};

} // namespace timer
