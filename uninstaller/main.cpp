// The uninstaller Quorp: shows its one dialog and ends when the dialog closes.
#include "UninstallDialog.h"

#include "platform/DesktopSession.h"
#include "platform/ErrorBox.h"

#include <QApplication>

int main(int argc, char** argv) {
    platform::prepareDesktopSession(QStringLiteral("Quorp"));
    QApplication application(argc, argv);
    platform::setApplicationTitle(QStringLiteral("UNINSTALL"));
    uninstaller::UninstallDialog dialog;
    dialog.show();
    application.exec();
    return 0;
}
