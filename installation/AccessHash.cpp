#include "installation/AccessHash.h"

#include "common/InstallPaths.h"
#include "platform/AccessPassword.h"
#include "platform/Files.h"
#include "platform/InstallFiles.h"

#include <string>

namespace installation {

bool accessPasswordSet() {
    return platform::fileExists(common::install::AccessHashFile);
}

bool storeAccessPassword(std::string_view password) {
    // One line, as varoz-hash-password prints it for scripts/install.
    const std::string hash = platform::hashAccessPassword(password) + "\n";
    return platform::createFileOnce(common::install::AccessHashFile, hash,
                                    platform::FileAccess::OwnerOnly);
}

} // namespace installation
