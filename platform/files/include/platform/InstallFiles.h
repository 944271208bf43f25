// SPDX-License-Identifier: GPL-3.0-or-later
// The file operations that lay out an installation folder: folders made as needed, files made
// once and never replaced, and links or copies of an installed tree's files put in place. Each
// new file appears whole under its name or not at all (it is made under a temporary name in the
// same folder and then renamed), so a failure half way leaves nothing half made. Files of the
// folder are named by their Windows full paths through the drive C: mapping, files of the tree
// by host paths; failures throw FileCreateError or FileOpenError with the path as given.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Who may read a file made once: everyone the umask lets, or its owner alone.
enum class FileAccess { Shared, OwnerOnly };

// Makes the folder and every missing folder above it on drive C:.
void makeFolders(std::string_view windowsFolder);

// Writes bytes as a new file unless something is already at the path: false, with nothing
// changed, when something is; true when the file was made. Never replaces or changes a file.
bool createFileOnce(std::string_view windowsPath, std::string_view bytes, FileAccess access);

// Whether the path is a symbolic link, whatever it names.
bool isLink(std::string_view windowsPath);

// Whether the path is a symbolic link that names exactly target.
bool isLinkTo(std::string_view windowsPath, const std::filesystem::path& target);

// Puts a symbolic link to target at the path, in place of whatever file or link is there.
void placeLink(std::string_view windowsPath, const std::filesystem::path& target);

// Puts a copy of the source file at the path, in place of whatever file or link is there, with
// the source's permissions less what the umask takes. A running program that was there goes on
// running its old file.
void placeCopy(std::string_view windowsPath, const std::filesystem::path& source);

// What tells one version of a host file from another without reading it, following links: its
// device, inode, size and times of change, as text; empty when there is none. A file replaced
// (as a package upgrade replaces its files) or written again gives another.
std::string fileIdentity(const std::filesystem::path& path);

// Whether the host path names a regular file, following links.
bool isHostFile(const std::filesystem::path& path);

// Whether the host path names a folder, following links.
bool isHostFolder(const std::filesystem::path& path);

// All bytes of a host file; throws FileOpenError naming the host path, CapacityError past
// maxBytes.
std::string readHostFile(const std::filesystem::path& path, std::size_t maxBytes);

// Replaces a host file's content with bytes, making its folder as needed; the old file stays
// whole on failure (FileCreateError naming the host path).
void replaceHostFile(const std::filesystem::path& path, std::string_view bytes);

// Deletes a host file; false when there was none or it could not be deleted. Never throws.
bool removeHostFile(const std::filesystem::path& path);

// Whether a link at the path is followed to the file it leads to.
enum class Links { Follow, Refuse };

// Takes every permission of group and others from the file at the host path, the owner's kept.
// Only a regular file of the user's own is changed, and one behind a link, or with a second
// name (a hard link), only with Links::Follow; nothing is opened that is no regular file. True when
// the file had such a permission and has none now. Never throws.
bool makeOwnerOnly(const std::filesystem::path& path, Links links);

// The names of the entries of the folder on drive C: that end with suffix, in no order; none
// when the folder cannot be read. Never throws.
std::vector<std::string> namesEndingWith(std::string_view windowsFolder, std::string_view suffix);

} // namespace platform
