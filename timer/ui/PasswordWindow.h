// SPDX-License-Identifier: GPL-3.0-or-later
// The window in which the user sets the access password of the settings when none is set, at
// the first start of a timer installed from a package: the password twice, masked, and why it is
// needed. It hands the password over through its signal, and whoever stores it says when it is
// stored (the first start: installation/AccessHash.h keeps only its salted hash). Closed without
// one, the timer runs on, its settings cannot be saved, and the next start asks again. It looks
// like the timer's other small windows (SecondaryWindow).
#pragma once

#include "timer/ui/SecondaryWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace timer {

class PasswordWindow : public SecondaryWindow {
    Q_OBJECT

public:
    explicit PasswordWindow(QWidget* parent = nullptr);

    // Shows the window in front of everything and returns once it is closed: true when a
    // password is set.
    bool ask();
    bool passwordSet() const { return passwordSet_; }
    // The password chosen is set: the boxes are emptied and the window closes.
    void passwordStored();

signals:
    // Both boxes hold this same password, to be stored; the window stays until passwordStored().
    void passwordChosen(const QString& password);
    // The window was closed, with a password set or without.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // "Сохранить": hands the password over when both boxes hold the same one; otherwise says why
    // not.
    void savePassword();
    void showProblem(const char* text);

    QLineEdit* passwordEdit_;
    QLineEdit* repeatEdit_;
    QLabel* problemLabel_;
    bool passwordSet_ = false;
};

} // namespace timer
