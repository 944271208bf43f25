// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows side of the platform layer shares: the system's own text for an error code
// (FormatMessage), and the programs' Windows-1251 texts as the wide texts the system takes.
// Private to the platform layer; Windows only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The system's text for an error code (GetLastError's), in Windows-1251, with trailing blanks,
// line breaks and full stops removed so that it can be embedded in a message; "Unknown error
// code" when the system has none.
std::string systemReasonText(unsigned long code);
// The text of the calling thread's last error, as above.
std::string lastSystemReason();
// A Windows-1251 text as UTF-16, and back.
std::wstring wideText(std::string_view cp1251);
std::string narrowText(std::wstring_view wide);
// A path as the system names it, in Windows-1251.
std::string narrowPath(const std::filesystem::path& path);

} // namespace platform
