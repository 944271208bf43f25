// The access password of the settings window, as the installation sets it: only its salted hash
// is kept, in "access.hash" of the installation folder, readable by the user alone. The settings
// window checks typed passwords against it (platform/AccessPassword.h); while there is none, the
// settings cannot be saved.
#pragma once

#include <string_view>

namespace installation {

// Whether an access password has been set.
bool accessPasswordSet();

// Stores the hash of password as the access password, unless one has been set meanwhile: false
// then, and nothing changed. Throws platform::FileCreateError or WriteError when it cannot be
// written (nothing is then left behind), std::runtime_error when the hash cannot be made.
bool storeAccessPassword(std::string_view password);

} // namespace installation
