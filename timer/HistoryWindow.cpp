/*
 * Shows the all-time history in a view and resets it from a button. The list starts with built-in
 * lines, and the file's content replaces them as the last step of construction; the view follows
 * through the list's change signal.
 */
#include "HistoryWindow.h"

#include "LineListView.h"
#include "Resources.h"
#include "common/InstallPaths.h"
#include "platform/ErrorBox.h"
#include "platform/Fonts.h"

#include <QPalette>
#include <QPushButton>

HistoryWindow::HistoryWindow(QWidget* parent)
    : SecondaryWindow(QStringLiteral("И с т о р и я :"), QSize(192, 388), QPoint(-1, 0), parent),
      allTimeHistory(LineList::emptyLines(66, "1\r\n")) {
    setWindowIcon(timerIcon());

    allTimeHistoryView = new LineListView(allTimeHistory, this);
    allTimeHistoryView->setGeometry(8, 8, 177, 353);
    allTimeHistoryView->setFont(platform::layoutFont(11, true));
    QPalette colours = allTimeHistoryView->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::ToolTipBase));
    allTimeHistoryView->setPalette(colours);

    clearButton = new QPushButton(QStringLiteral("C"), this);
    clearButton->setGeometry(168, 368, 17, 17);
    connect(clearButton, &QPushButton::clicked, this,
            [this] { platform::guarded([this] { clearHistory(); }); });

    setTabOrder(allTimeHistoryView, clearButton);

    // When the load fails, the built-in lines stay and construction still completes.
    platform::guarded([this] { loadHistory(); });
}

void HistoryWindow::loadHistory() {
    allTimeHistory.loadFile(common::install::AllTimeHistoryFile);
}

void HistoryWindow::clearHistory() {
    // A successful template load replaces this line too, so the "1" remains only when that load
    // fails; the older entries then stay below it.
    allTimeHistory.replaceLine(0, "1");
    allTimeHistory.loadFile(common::install::CleanTemplateFile);
    // Reached only once the template is loaded, so a failed load leaves the history file
    // untouched.
    allTimeHistory.saveFile(common::install::AllTimeHistoryFile);
}
