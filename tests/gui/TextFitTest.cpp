// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the five windows fits its control with the fonts installed here: each label,
// button and status panel of the timer's four windows, built as the program builds them, and of
// the uninstaller's dialog, hidden controls too. A text fits where its width in the control's
// font is no more than the room the control gives it inside its window.
#include "gui/TimerFixture.h"
#include "timer/ui/PasswordWindow.h"
#include "timer/ui/StatusPanels.h"
#include "uninstaller/ui/UninstallDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace timer;

namespace {

struct Misfit {
    std::string where; // the window and the control
    std::string text;
    int width; // of the text
    int room;  // that the control gives it
};

std::ostream& operator<<(std::ostream& out, const Misfit& misfit) {
    return out << misfit.where << " \"" << misfit.text << "\": " << misfit.width << " px wide, "
               << misfit.room << " px of room (" << misfit.width - misfit.room << " px over)";
}

class TextFitCheck {
public:
    explicit TextFitCheck(QWidget* window) : window_(window) {}

    // Checks every label, button and status panel of the window; returns how many texts.
    int checkAll() {
        for (const QLabel* label : window_->findChildren<QLabel*>()) {
            // The label's own margin is inside its contents.
            const int margin = label->margin();
            check(label, label->text(), label->font(),
                  label->contentsRect().adjusted(margin, margin, -margin, -margin));
        }
        for (const QAbstractButton* button : window_->findChildren<QAbstractButton*>())
            check(button, button->text(), button->font(), buttonContents(button));
        for (const StatusPanels* panels : window_->findChildren<StatusPanels*>()) {
            for (int panel = 0; panel < panels->panelCount(); ++panel)
                check(panels, panels->panelText(panel), panels->font(),
                      panels->panelTextRect(panel));
        }
        return checked_;
    }

    const std::vector<Misfit>& misfits() const { return misfits_; }

private:
    // Where the style draws a button's label: inside its frame and default-button indicator.
    static QRect buttonContents(const QAbstractButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = button->rect();
        if (const auto* push = qobject_cast<const QPushButton*>(button)) {
            if (push->autoDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->isDefault())
                option.features |= QStyleOptionButton::DefaultButton;
        }
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }

    // rect is in the control's coordinates; only its part inside the window counts as room.
    void check(const QWidget* control, const QString& text, const QFont& font, const QRect& rect) {
        if (text.isEmpty())
            return;
        ++checked_;
        const QRect inWindow(control->mapTo(window_, rect.topLeft()), rect.size());
        const int room = (inWindow & window_->rect()).width();
        const int width = QFontMetrics(font).horizontalAdvance(text);
        if (width > room)
            misfits_.push_back(
                {window_->windowTitle().toStdString() + ": " + control->metaObject()->className() +
                     " at " + std::to_string(control->x()) + "," + std::to_string(control->y()),
                 text.toStdString(), width, room});
    }

    QWidget* window_;
    int checked_ = 0;
    std::vector<Misfit> misfits_;
};

class TextFit : public TimerFixture {};

TEST_F(TextFit, EveryTextOfTheTimersFourWindowsFits) {
    installDataFiles();
    start();
    tickAt(9, 15, 1); // the status bar shows the time since start-up
    // The secondary windows, which are built when first opened.
    app->settingsWindow();
    app->historyWindow();
    app->informationWindow();
    const QWidgetList windows = QApplication::topLevelWidgets();
    ASSERT_EQ(windows.size(), 4) << "the main, settings, all-time history and information windows";
    int texts = 0;
    for (QWidget* window : windows) {
        TextFitCheck check(window);
        texts += check.checkAll();
        for (const Misfit& misfit : check.misfits())
            ADD_FAILURE() << misfit;
    }
    // At least the main window's six buttons, two labels and four panels, the settings window's
    // six labels and button, the all-time history's "C" and the information window's heading.
    EXPECT_GE(texts, 21);
}

TEST_F(TextFit, EveryTextOfTheUninstallDialogFits) {
    uninstaller::UninstallDialog dialog;
    TextFitCheck check(&dialog);
    // The question and the three buttons.
    EXPECT_EQ(check.checkAll(), 4);
    for (const Misfit& misfit : check.misfits())
        ADD_FAILURE() << misfit;
}

TEST_F(TextFit, EveryTextOfThePasswordWindowFits) {
    PasswordWindow window;
    // The two captions, the three lines that say why, and the two buttons; then the longest
    // problem it names, for two passwords that differ.
    TextFitCheck check(&window);
    EXPECT_EQ(check.checkAll(), 7);
    controlOf<QLineEdit>(window, "passwordEdit")->setText(QStringLiteral("1"));
    controlOf<QLineEdit>(window, "repeatEdit")->setText(QStringLiteral("2"));
    controlOf<QPushButton>(window, "saveButton")->click();
    TextFitCheck withProblem(&window);
    EXPECT_EQ(withProblem.checkAll(), 8);
    for (const Misfit& misfit : check.misfits())
        ADD_FAILURE() << misfit;
    for (const Misfit& misfit : withProblem.misfits())
        ADD_FAILURE() << misfit;
}

} // namespace
