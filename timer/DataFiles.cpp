/*
 * Keeps a list that does not hold its file's content from being written over that file. A save
 * looks at the list's origin and at the disk, then either throws a refusal that carries the reason
 * or writes the list. Bytes that must outlive a refusal go to a new file beside the old one, and
 * its name can be handed to the refusal for its message.
 */
#include "DataFiles.h"

#include "platform/Clock.h"
#include "platform/Files.h"

#include <cstdio>

namespace {

std::string keptReason(LineList::Origin origin, std::string_view recovered) {
    std::string reason =
        origin == LineList::Origin::BuiltIn
            ? "It was not read at start-up and is kept as it was"
            : (origin == LineList::Origin::Unusable
                   ? "Its content could not be used at start-up and it is kept as it was"
                   : "It could not be read at start-up and is kept as it was");
    if (!recovered.empty())
        reason += ". What could not be saved is in \"" + std::string(recovered) + "\"";
    return reason;
}

} // namespace

KeptDataFile::KeptDataFile(std::string_view windowsPath, LineList::Origin origin,
                           std::string_view recovered)
    : platform::FileCreateError(windowsPath, keptReason(origin, recovered)) {}

std::string startupFault(LineList::Origin origin) {
    switch (origin) {
    case LineList::Origin::Unusable:
        return "could not be used at start-up";
    case LineList::Origin::BuiltIn:
        return "was not read at start-up";
    // Both cases leave the switch for the general wording below.
    case LineList::Origin::Unreadable:
    case LineList::Origin::File:
        break;
    }
    return "could not be read at start-up";
}

// Both conditions matter: a list with built-in lines may still create a missing file, because
// nothing is lost. The disk is checked at each call, so once the user moves the kept file away,
// the next save goes through.
bool isKeptDataFile(const LineList& list, std::string_view windowsPath) {
    return !list.loadedFromFile() && platform::fileExists(windowsPath);
}

void saveDataFile(const LineList& list, std::string_view windowsPath) {
    if (isKeptDataFile(list, windowsPath))
        throw KeptDataFile(windowsPath, list.origin());
    list.saveFile(windowsPath);
}

std::string saveRecoveryFile(std::string_view windowsPath, std::string_view bytes) {
    const platform::LocalDateTime now = platform::localNow();
    // The stamp, such as 2024-03-09-0805, takes 15 characters and the terminator.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d", now.year, now.month, now.day,
                  now.hour, now.minute);
    std::string recovery = std::string(windowsPath) + "." + stamp + ".recovered";
    // The stamp stops at minutes, so a second recovery in the same minute finds its name taken and
    // ends in "-0805-2.recovered", the next in "-0805-3.recovered".
    for (int copy = 2; platform::fileExists(recovery); ++copy)
        recovery =
            std::string(windowsPath) + "." + stamp + "-" + std::to_string(copy) + ".recovered";
    platform::writeWholeFile(recovery, bytes);
    return recovery;
}
