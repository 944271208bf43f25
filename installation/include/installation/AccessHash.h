// SPDX-License-Identifier: GPL-3.0-or-later
// The access password that guards the timer's settings, as the installation keeps it: only its
// salted hash, in "access.hash" of the installation folder, readable by the user alone. This is
// the one owner of that file: the first start of a packaged timer stores the password the user
// chose in the password window, and the work day checks the password typed in the settings
// window against it; scripts/install writes the line varoz-hash-password prints, in the same
// form. While there is none, the settings cannot be saved. A password comes as the text typed
// and is hashed or checked as its UTF-8 bytes, exactly so; the one copy of those bytes is wiped
// as soon as it has been used.
#pragma once

#include <QString>

namespace installation {

class AccessHash {
public:
    // Whether an access password has been set.
    bool isSet() const;

    // Stores the hash of password as the access password, unless one has been set meanwhile:
    // false then, and nothing changed. Throws platform::FileCreateError or WriteError when it
    // cannot be written (nothing is then left behind), std::runtime_error when the hash cannot
    // be made.
    bool store(const QString& password) const;

    // True only when typed is the access password. A missing, unreadable or garbled hash file
    // gives false, silently, as a wrong password does.
    bool matches(const QString& typed) const;
};

} // namespace installation
