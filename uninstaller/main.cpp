// The uninstaller Quorp: shows its one dialog and ends when the dialog closes.
#include "Unit6.h"

#include "platform/ErrorBox.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    platform::setApplicationTitle(QStringLiteral("UNINSTALL"));
    uninstaller::TForm1 form;
    form.show();
    application.exec();
    return 0;
}
