// A text label that reports clicks, for the main window's "История:".
#pragma once

#include <QLabel>

namespace timer {

class ClickLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace timer
