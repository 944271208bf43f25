// SPDX-License-Identifier: GPL-3.0-or-later
// The uninstaller's one window, which is also its main window. It asks whether the timer is to
// be removed; on "ДА >" it asks a running timer to quit, shows the progress text and waits five
// seconds (RemovalCountdown), then deletes the timer's sixteen installed files and shows
// "Удалено". Closing it in any state ends the program; Escape closes it as the close box does.
#pragma once

#include "uninstaller/core/RemovalCountdown.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace uninstaller {

class UninstallDialog : public QWidget {
    Q_OBJECT
public:
    explicit UninstallDialog(QWidget* parent = nullptr);

    const RemovalCountdown& countdown() const { return countdown_; }
    // One tick of the countdown; its timer runs it every second after the confirmation. The
    // removal runs at the first tick at which the wait is over.
    void countdownTick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // "ДА >": asks the timer to quit and starts the countdown.
    void confirm();
    void removeInstallation();

    QLabel* question_;
    QPushButton* noButton_;
    QPushButton* yesButton_;
    QPushButton* doneButton_;
    QTimer* countdownTimer_;
    RemovalCountdown countdown_;
};

} // namespace uninstaller
