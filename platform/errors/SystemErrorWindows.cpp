// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/errors/SystemError.h"

#include "platform/Cp1251.h"

#include <QString>
#include <windows.h>

namespace platform {

std::string systemReasonText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length > 0 ? narrowText(std::wstring_view(buffer, length)) : std::string();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? std::string("Unknown error code") : text;
}

std::string lastSystemReason() {
    return systemReasonText(GetLastError());
}

std::wstring wideText(std::string_view cp1251) {
    return fromCp1251(cp1251).toStdWString();
}

std::string narrowText(std::wstring_view wide) {
    return toCp1251(QString::fromWCharArray(wide.data(), static_cast<qsizetype>(wide.size())));
}

std::string narrowPath(const std::filesystem::path& path) {
    return narrowText(path.native());
}

} // namespace platform
