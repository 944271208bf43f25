// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RuntimeFolder.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t OwnerOnly = 0700;

// Whether the path (a link followed) is the user's own folder that nobody else may enter.
bool ownPrivateFolder(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// Whether the path itself, not a link, is such a folder.
bool ownPrivateFolderHere(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool fits(const std::filesystem::path& folder, std::size_t longestName) {
    // The folder, a separator, the name and the terminating zero.
    return folder.native().size() + 1 + longestName + 1 <= sizeof(sockaddr_un{}.sun_path);
}

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
    return {};
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    std::string text = name;
    for (char& c : text)
        if (c == '/')
            c = '_';
    return text;
}

struct Place {
    std::filesystem::path folder;
    // Its parents are made too when missing: the home's place.
    bool makeParents = false;
};

// The places in the order they are tried, those where the names would not fit left out but for
// the last, which then names the failure.
std::vector<Place> places(std::size_t longestName) {
    std::vector<Place> found;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime == '/' && ownPrivateFolder(runtime))
        found.push_back({std::filesystem::path(runtime) / "ZUL"});
    const std::string own = "zul-" + std::to_string(::getuid());
    const char* temporary = std::getenv("TMPDIR");
    if (temporary && *temporary == '/' && fits(std::filesystem::path(temporary) / own, longestName))
        found.push_back({std::filesystem::path(temporary) / own});
    else
        found.push_back({std::filesystem::path("/tmp") / own});
    if (const std::filesystem::path home = homeFolder(); !home.empty())
        found.push_back({home / ".local" / "state" / "ZUL" / ("run-" + hostName()), true});
    const Place last = found.back();
    std::erase_if(found,
                  [longestName](const Place& place) { return !fits(place.folder, longestName); });
    if (found.empty())
        found.push_back(last);
    return found;
}

// Makes the folder when missing; why it cannot be the user's own folder with mode 0700, or
// nothing when it is one now.
std::optional<FolderError> makePrivateFolder(const Place& place) {
    const std::filesystem::path& folder = place.folder;
    if (place.makeParents) {
        std::error_code ignored;
        std::filesystem::create_directories(folder.parent_path(), ignored);
    }
    if (::mkdir(folder.c_str(), OwnerOnly) != 0 && errno != EEXIST)
        return FolderError(folder.string(), reasonText(errno));
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return FolderError(folder.string(), reasonText(errno));
    if (S_ISLNK(info.st_mode))
        return FolderError(folder.string(), "Is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        return FolderError(folder.string(), reasonText(ENOTDIR));
    if (info.st_uid != ::geteuid())
        return FolderError(folder.string(), "Owned by another user");
    // The user's own folder opened to others is closed again; what others may have put there
    // meanwhile is not trusted anyway (the lock must be the user's, a peer must be the user).
    if ((info.st_mode & 07777) != OwnerOnly && ::chmod(folder.c_str(), OwnerOnly) != 0)
        return FolderError(folder.string(), reasonText(errno));
    return std::nullopt;
}

} // namespace

std::filesystem::path userRuntimeFolder(std::size_t longestName) {
    std::optional<FolderError> failure;
    for (const Place& place : places(longestName)) {
        if (!fits(place.folder, longestName))
            failure = FolderError(place.folder.string(), reasonText(ENAMETOOLONG));
        else
            failure = makePrivateFolder(place);
        if (!failure)
            return place.folder;
    }
    throw *failure;
}

std::vector<std::filesystem::path> existingRuntimeFolders(std::size_t longestName) {
    std::vector<std::filesystem::path> folders;
    for (const Place& place : places(longestName))
        if (fits(place.folder, longestName) && ownPrivateFolderHere(place.folder))
            folders.push_back(place.folder);
    return folders;
}

} // namespace platform
