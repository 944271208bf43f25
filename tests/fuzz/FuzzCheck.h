// SPDX-License-Identifier: GPL-3.0-or-later
// How the fuzz targets report a broken property: a message and the input on stderr, then an
// abort, so that libFuzzer keeps the input as a crash and the corpus replay fails on it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// Writes the input with bytes outside printable ASCII as \xNN, at most 256 of them.
inline void printInput(std::string_view input) {
    std::fprintf(stderr, "input (%zu bytes): \"", input.size());
    const std::size_t shown = input.size() < 256 ? input.size() : 256;
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fprintf(stderr, shown < input.size() ? "\"...\n" : "\"\n");
}

[[noreturn]] inline void fail(std::string_view property, std::string_view input) {
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(property.size()),
                 property.data());
    printInput(input);
    std::abort();
}

inline void require(bool holds, std::string_view property, std::string_view input) {
    if (!holds)
        fail(property, input);
}

} // namespace fuzz
