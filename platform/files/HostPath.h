// SPDX-License-Identifier: GPL-3.0-or-later
// What the mapping of drive C: paths (HostPath.cpp) asks of each system: one part of a Windows
// path, its Windows-1251 bytes, as a part of a host path (the bytes themselves on POSIX, the
// UTF-16 text on Windows).
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

std::filesystem::path hostPathPart(std::string_view part);

} // namespace platform
