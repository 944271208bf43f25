// SPDX-License-Identifier: GPL-3.0-or-later
// varoz-hash-password: reads one password line from standard input and prints the salted hash
// that the timer's settings window checks typed passwords against. The installation runs it and
// stores its output in the access hash file. The line's bytes are hashed as given, without the
// line break (LF or CR LF); nothing else is trimmed, so the password must be typed exactly so.
// Turning the terminal echo off is the caller's business.
#include "platform/AccessPassword.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

int main() {
    std::string password;
    password.reserve(1024); // one buffer, so no stray copies are left behind by growth
    if (!std::getline(std::cin, password)) {
        std::cerr << "varoz-hash-password: no password on standard input\n";
        return 2;
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    int status = 0;
    try {
        std::cout << platform::hashAccessPassword(password) << '\n' << std::flush;
        if (!std::cout)
            status = 1;
    } catch (const std::exception& error) {
        std::cerr << "varoz-hash-password: " << error.what() << '\n';
        status = 1;
    }
    platform::wipeSecret(password.data(), password.size());
    return status;
}
