// SPDX-License-Identifier: GPL-3.0-or-later
// The access password that guards the timer's settings. The installation stores only a salted
// hash of it (libsodium's crypto_pwhash_str format) in a file of the installation; the program
// checks a typed password against that hash and never keeps or shows the password.
// Passwords are compared as the bytes given, without trimming; the timer passes the UTF-8 bytes
// of what was typed, and the installation hashes the UTF-8 bytes it reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// True only when typed matches the hash stored in the file (a Windows full path, read through
// the drive C: mapping). A missing, unreadable, oversized or garbled hash file gives false,
// silently, as a wrong password does.
bool verifyAccessPassword(std::string_view hashFile, std::string_view typed);

// A new salted hash of password, with libsodium's interactive limits, as one line of text
// without a line break. Throws std::runtime_error when libsodium cannot be initialised or the
// hash cannot be made (out of memory).
std::string hashAccessPassword(std::string_view password);

// Overwrites size bytes at data with zeros in a way the compiler cannot drop: for the
// temporary copies of a typed password once they have been checked or hashed.
void wipeSecret(void* data, std::size_t size);

} // namespace platform
