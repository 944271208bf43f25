// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: the five values that drive the reminders (work period, break,
// breakfast, lunch and dinner times), copied once, when the window is built, from the settings
// list as start-up loaded it, and the access password. "Сохранить" hides the window and hands
// over what was typed; whether it is written is the work day's to decide
// (WorkDay::applySettings). The boxes keep what was typed, the password too, for the next save.
#pragma once

#include "timer/core/LineList.h"
#include "timer/core/SettingsEntry.h"
#include "timer/ui/SecondaryWindow.h"

class QLineEdit;

namespace timer {

class SettingsWindow : public SecondaryWindow {
    Q_OBJECT

public:
    // settings is the work day's settings list, already loaded.
    explicit SettingsWindow(const LineList& settings, QWidget* parent = nullptr);

signals:
    // The password as typed, and the five values.
    void saveRequested(const QString& typedPassword, const SettingsEntry& entry);

private:
    // Copies the work period, break and meal times into their boxes.
    void copySettings(const LineList& settings);
    void save();

    // The access password as typed, shown masked.
    QLineEdit* passwordEdit_;
    QLineEdit* workPeriodEdit_;
    QLineEdit* breakEdit_;
    QLineEdit* breakfastEdit_;
    QLineEdit* lunchEdit_;
    QLineEdit* dinnerEdit_;
};

} // namespace timer
