// SPDX-License-Identifier: GPL-3.0-or-later
// The uninstaller Quorp: shows its one dialog and ends when the dialog closes. Its window goes
// through X or Wayland as the timer's does, and a start that reaches neither says so in the log.
#include "common/Identity.h"
#include "uninstaller/ui/UninstallDialog.h"

#include "platform/DesktopSession.h"
#include "platform/ErrorBox.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareDesktopSession(QString::fromLatin1(common::identity::UninstallerWindowClass));
    QApplication application(argc, argv);
    platform::setApplicationTitle(QString::fromLatin1(common::identity::UninstallerTitle));
    uninstaller::UninstallDialog dialog;
    dialog.show();
    application.exec();
    return 0;
}
