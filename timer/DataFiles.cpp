#include "DataFiles.h"

#include "platform/Errors.h"
#include "platform/Files.h"

void CheckDataFileSaveable(const LineList& list, std::string_view windowsPath) {
    if (!list.loadedFromFile() && platform::fileExists(windowsPath))
        throw platform::FileCreateError(windowsPath,
                                        "It could not be read at start-up and is kept as it was");
}

void SaveDataFile(const LineList& list, std::string_view windowsPath) {
    CheckDataFileSaveable(list, windowsPath);
    list.SaveFile(windowsPath);
}
