// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's running lamp: a filled circle, lime while a session runs and red otherwise.
// Assistive technology reads it as a label that says which, and hears when that changes.
#pragma once

#include <QColor>
#include <QWidget>

namespace timer {

class RunningLamp : public QWidget {
    Q_OBJECT

public:
    explicit RunningLamp(QWidget* parent = nullptr);
    QColor brushColor() const { return brush_; }
    void setRunning(bool running);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_ = Qt::white;
};

} // namespace timer
