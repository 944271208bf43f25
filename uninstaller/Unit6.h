// The uninstaller's one window, the dialog TForm1 of unit Unit6, which is also its main window.
// It asks whether the timer is to be removed; on "ДА >" it asks a running timer to quit, shows
// the progress text and counts five seconds from the confirmation time, then deletes the
// timer's sixteen installed files and shows "Удалено". Closing it in any state ends the program.
// The two hidden labels are the dialog's store: Label3 holds the confirmation time and Label2
// the elapsed time, both as time texts.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace uninstaller {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The controls, by their layout names.
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QTimer* Timer1;

    // "< НЕТ": closes the dialog; nothing is removed and the timer is left alone.
    void Button1Click();
    // "ДА >": asks the timer to quit, records the confirmation time and starts the countdown.
    void Button2Click();
    // "Удалено": closes the dialog.
    void Button3Click();
    // One tick of the countdown: the removal runs at the first tick five seconds or more after
    // the confirmation time.
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void removeInstallation();
};

} // namespace uninstaller
