// The uninstaller's one window, which is also its main window.
// It asks whether the timer is to be removed; on "ДА >" it asks a running timer to quit, shows
// the progress text and counts five seconds from the confirmation time, then deletes the
// timer's sixteen installed files and shows "Удалено". Closing it in any state ends the program.
// The two hidden labels are the dialog's store: confirmationTimeLabel holds the confirmation time
// and elapsedLabel the elapsed time, both as time texts.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace uninstaller {

class UninstallDialog : public QWidget {
    Q_OBJECT
public:
    explicit UninstallDialog(QWidget* parent = nullptr);

    // The controls, by their layout names.
    QLabel* question;
    QLabel* elapsedLabel;
    QLabel* confirmationTimeLabel;
    QPushButton* noButton;
    QPushButton* yesButton;
    QPushButton* doneButton;
    QTimer* countdownTimer;

    // "< НЕТ": closes the dialog; nothing is removed and the timer is left alone.
    void decline();
    // "ДА >": asks the timer to quit, records the confirmation time and starts the countdown.
    void confirm();
    // "Удалено": closes the dialog.
    void finish();
    // One tick of the countdown: the removal runs at the first tick five seconds or more after
    // the confirmation time.
    void countdownTick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void removeInstallation();
};

} // namespace uninstaller
