// SPDX-License-Identifier: GPL-3.0-or-later
// The quit message where the programs meet through their endpoints: the quit request's line.
#include "platform/QuitMessage.h"

#include "platform/RequestClient.h"

namespace platform {

bool postQuitMessage(const QString& applicationTitle, std::string_view quitRequestLine) {
    return RequestClient(applicationTitle).post(quitRequestLine);
}

} // namespace platform
