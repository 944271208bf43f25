// SPDX-License-Identifier: GPL-3.0-or-later
// The programs keep every text as Windows-1251 bytes, as in their data files; the windows show
// Unicode. These convert between the two.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString fromCp1251(std::string_view bytes);

// Characters without a Windows-1251 code become '?'.
std::string toCp1251(const QString& text);

} // namespace platform
