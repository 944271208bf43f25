// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a title's objects on Windows, which the one-copy lock, the request server and the
// request client share: the named mutexes of the user's session and the named pipe of the
// running program. The pipe's name holds the session and the user's name, so that the programs
// of another user or session never meet. Private to the endpoint; Windows only.
#pragma once

#include <QString>
#include <string>

namespace platform::endpoint_names {

// "Local\ZUL.<title>.<what>": a mutex of the session.
std::wstring mutexName(const QString& applicationTitle, const wchar_t* what);
// "\\.\pipe\ZUL\<session>\<user>\<title>".
std::wstring pipeName(const QString& applicationTitle);

} // namespace platform::endpoint_names
