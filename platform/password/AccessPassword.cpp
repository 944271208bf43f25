// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AccessPassword.h"

#include "platform/Files.h"

#include <sodium.h>
#include <stdexcept>

namespace platform {

namespace {

// A stored hash is a little over 100 bytes; anything much larger is not one.
constexpr std::size_t MaxHashFileBytes = 1024;

void initialiseSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot be initialised");
}

// The stored hash: the file's text without the line break an editor or `echo` leaves at its end.
std::string storedHash(std::string_view hashFile) {
    std::string text = readWholeFile(hashFile, MaxHashFileBytes);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

bool verifyAccessPassword(std::string_view hashFile, std::string_view typed) {
    try {
        initialiseSodium();
        const std::string stored = storedHash(hashFile);
        // crypto_pwhash_str_verify reads a zero-terminated string in a STRBYTES buffer.
        if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES)
            return false;
        char hash[crypto_pwhash_STRBYTES] = {};
        stored.copy(hash, stored.size());
        return crypto_pwhash_str_verify(hash, typed.empty() ? "" : typed.data(), typed.size()) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

std::string hashAccessPassword(std::string_view password) {
    initialiseSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.empty() ? "" : password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("the password hash cannot be made");
    return std::string(hash);
}

void wipeSecret(void* data, std::size_t size) {
    if (data && size > 0)
        sodium_memzero(data, size);
}

} // namespace platform
