// SPDX-License-Identifier: GPL-3.0-or-later
#include "timer/app/FirstStart.h"

#include "installation/AccessHash.h"
#include "installation/Autostart.h"
#include "installation/LayoutStamp.h"
#include "platform/ErrorBox.h"
#include "platform/UserFolders.h"
#include "timer/ui/PasswordWindow.h"

namespace timer {

namespace {

constexpr const char* AutostartHeader =
    "# Written by VAROZ at its first start for this user; delete it, or start varoz "
    "--no-autostart once, to keep VAROZ from starting at login.";

} // namespace

void prepareInstallation(const TimerOptions& options) {
    prepareInstallation(
        options, installation::InstalledTree::around(platform::ownProgramFile(),
                                                     installation::InstalledTree::Place::Programs));
}

void prepareInstallation(const TimerOptions& options,
                         const std::optional<installation::InstalledTree>& tree) {
    if (!options.autostart)
        installation::removeAutostartEntry();
    if (!tree)
        return;
    const installation::LayoutResult layout = installation::layOutUnlessUnchanged(*tree);
    if (layout.newInstallation && options.autostart)
        platform::guarded([&] { installation::writeAutostartEntry(*tree, AutostartHeader); });
    if (!installation::AccessHash().isSet()) {
        PasswordWindow window;
        storeChosenPassword(window);
        window.ask();
    }
}

void storeChosenPassword(PasswordWindow& window) {
    QObject::connect(&window, &PasswordWindow::passwordChosen, &window,
                     [&window](const QString& password) {
                         platform::guarded([&] {
                             installation::AccessHash().store(password);
                             window.passwordStored();
                         });
                     });
}

} // namespace timer
