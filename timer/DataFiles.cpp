#include "DataFiles.h"

#include "platform/Files.h"

KeptDataFile::KeptDataFile(std::string_view windowsPath)
    : platform::FileCreateError(windowsPath,
                                "It could not be read at start-up and is kept as it was") {}

void checkDataFileSaveable(const LineList& list, std::string_view windowsPath) {
    if (!list.loadedFromFile() && platform::fileExists(windowsPath))
        throw KeptDataFile(windowsPath);
}

void saveDataFile(const LineList& list, std::string_view windowsPath) {
    checkDataFileSaveable(list, windowsPath);
    list.saveFile(windowsPath);
}
