#include "platform/RuntimeFolder.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr mode_t OwnerOnly = 0700;

// Whether the path is the user's own folder that nobody else may enter.
bool ownPrivateFolder(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// The places in the order they are tried.
std::vector<std::filesystem::path> candidates() {
    std::vector<std::filesystem::path> places;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime == '/' && ownPrivateFolder(runtime))
        places.push_back(std::filesystem::path(runtime) / "ZUL");
    const std::string own = "zul-" + std::to_string(::getuid());
    if (const char* temporary = std::getenv("TMPDIR"); temporary && *temporary == '/')
        places.push_back(std::filesystem::path(temporary) / own);
    places.push_back(std::filesystem::path("/tmp") / own);
    return places;
}

bool fits(const std::filesystem::path& folder, std::size_t longestName) {
    // The folder, a separator, the name and the terminating zero.
    return folder.native().size() + 1 + longestName + 1 <= sizeof(sockaddr_un{}.sun_path);
}

// Makes the folder when missing; throws unless it is the user's own folder, which it leaves
// with mode 0700.
void requirePrivateFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), OwnerOnly) != 0 && errno != EEXIST)
        throw FolderError(folder.string(), reasonText(errno));
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        throw FolderError(folder.string(), reasonText(errno));
    if (S_ISLNK(info.st_mode))
        throw FolderError(folder.string(), "Is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        throw FolderError(folder.string(), reasonText(ENOTDIR));
    if (info.st_uid != ::geteuid())
        throw FolderError(folder.string(), "Owned by another user");
    // The user's own folder opened to others is closed again; what others may have put there
    // meanwhile is not trusted anyway (the lock must be the user's, a peer must be the user).
    if ((info.st_mode & 07777) != OwnerOnly && ::chmod(folder.c_str(), OwnerOnly) != 0)
        throw FolderError(folder.string(), reasonText(errno));
}

} // namespace

std::filesystem::path userRuntimeFolder(std::size_t longestName) {
    const std::vector<std::filesystem::path> places = candidates();
    for (const std::filesystem::path& folder : places) {
        if (!fits(folder, longestName))
            continue;
        requirePrivateFolder(folder);
        return folder;
    }
    throw FolderError(places.back().string(), reasonText(ENAMETOOLONG));
}

} // namespace platform
