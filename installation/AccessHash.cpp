// SPDX-License-Identifier: GPL-3.0-or-later
#include "installation/AccessHash.h"

#include "common/InstallPaths.h"
#include "platform/AccessPassword.h"
#include "platform/Files.h"
#include "platform/InstallFiles.h"

#include <QByteArray>
#include <string>
#include <string_view>

namespace installation {

namespace {

using common::install::AccessHashFile;

// Hands the UTF-8 bytes of a password to use, and wipes them however use ends.
template <typename Use> auto withBytesOf(const QString& password, Use use) {
    QByteArray bytes = password.toUtf8();
    // Declared after bytes and so destroyed before it, while the buffer still exists; the result
    // of use is already made by then.
    struct Wipe {
        QByteArray& bytes;
        ~Wipe() { platform::wipeSecret(bytes.data(), static_cast<std::size_t>(bytes.size())); }
    } wipe{bytes};
    return use(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

bool AccessHash::isSet() const {
    // Looks only for the file, not at what it holds.
    return platform::fileExists(AccessHashFile);
}

bool AccessHash::store(const QString& password) const {
    // One line, as varoz-hash-password prints it for scripts/install.
    const std::string hash =
        withBytesOf(password,
                    [](std::string_view bytes) { return platform::hashAccessPassword(bytes); }) +
        "\n";
    return platform::createFileOnce(AccessHashFile, hash, platform::FileAccess::OwnerOnly);
}

bool AccessHash::matches(const QString& typed) const {
    return withBytesOf(typed, [](std::string_view bytes) {
        return platform::verifyAccessPassword(AccessHashFile, bytes);
    });
}

} // namespace installation
