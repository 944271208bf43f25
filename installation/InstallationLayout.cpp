// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/InstallationLayout.h"

#include "common/InstallPaths.h"
#include "common/TimeText.h"
#include "installation/FirstDataFiles.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/InstallFiles.h"

#include <cerrno>
#include <filesystem>
#include <vector>

namespace installation {

namespace {

namespace install = common::install;

// A file of the folder and the file of the tree it comes from.
struct Piece {
    std::string_view windowsPath;
    std::filesystem::path source;
};

std::string_view fileName(std::string_view windowsPath) {
    return windowsPath.substr(windowsPath.rfind('\\') + 1);
}

// In the order they are placed: the timer program last.
std::vector<Piece> piecesOf(const InstalledTree& tree) {
    std::vector<Piece> pieces;
    for (const std::string_view sound : install::Sounds)
        pieces.push_back({sound, tree.sound(fileName(sound))});
    pieces.push_back({install::ReadMeFile, tree.readMe()});
    pieces.push_back({common::install::ReportProgram, tree.reportProgram()});
    pieces.push_back({install::UninstallerProgram, tree.uninstallerProgram()});
    pieces.push_back({install::TimerProgram, tree.timerProgram()});
    return pieces;
}

void place(const Piece& piece, Placement placement) {
    if (placement == Placement::Copies) {
        platform::placeCopy(piece.windowsPath, piece.source);
        return;
    }
    if (platform::isLinkTo(piece.windowsPath, piece.source))
        return;
    if (platform::fileExists(piece.windowsPath) && !platform::isLink(piece.windowsPath))
        return;
    platform::placeLink(piece.windowsPath, piece.source);
}

} // namespace

bool holdsEveryPiece(const InstalledTree& tree) {
    for (const Piece& piece : piecesOf(tree)) {
        if (!platform::fileExists(piece.windowsPath))
            return false;
    }
    return true;
}

LayoutResult layOut(const InstalledTree& tree, Placement placement) {
    const std::vector<Piece> pieces = piecesOf(tree);
    for (const Piece& piece : pieces) {
        if (!platform::isHostFile(piece.source))
            throw platform::FileOpenError(piece.source.string(), platform::reasonText(ENOENT));
    }

    LayoutResult result;
    result.newInstallation = !platform::fileExists(install::TimerProgram);
    platform::makeFolders(Folder);

    // Only a new installation gets data files. In one that has its timer, a missing data file
    // was lost, and one made now would carry today's date over an earlier day's history: the
    // timer's start-up box names it instead. They hold the user's work: the user's alone.
    if (result.newInstallation) {
        const std::string history = emptyHistory();
        constexpr auto Private = platform::FileAccess::OwnerOnly;
        platform::createFileOnce(install::CleanTemplateFile, history, Private);
        platform::createFileOnce(install::DayHistoryFile, history, Private);
        platform::createFileOnce(install::AllTimeHistoryFile, history, Private);
        platform::createFileOnce(install::SettingsFile, firstSettings(common::todayText()),
                                 Private);
    }

    for (const Piece& piece : pieces)
        place(piece, placement);
    return result;
}

} // namespace installation
