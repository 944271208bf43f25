// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's picture: a label that shows it drawn for the device pixel ratio of the
// screen it is on, chosen at each paint, so that it stays sharp when the window moves to a
// screen of another scale. Around the drawing the window's background shows.
#pragma once

#include <QLabel>
#include <QPixmap>

namespace timer {

class Picture : public QLabel {
    Q_OBJECT

public:
    explicit Picture(QWidget* parent = nullptr);

    // The picture as it is drawn now, for the ratio of the last paint.
    const QPixmap& drawn() const { return drawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap drawn_;
    // The device pixel ratio drawn_ is for.
    qreal drawnFor_ = 0;
};

} // namespace timer
