// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit/PrivateRuntimeDir.h"

#include <cstdlib>
#include <stdexcept>

namespace endpoint_testing {

namespace {

// Copies the value, since a later setenv may invalidate getenv's pointer; nullopt keeps unset
// apart from empty.
std::optional<std::string> variable(const char* name) {
    if (const char* value = std::getenv(name))
        return value;
    return std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

PrivateRuntimeDir::PrivateRuntimeDir()
    : previousRuntime_(variable("XDG_RUNTIME_DIR")), previousTemporary_(variable("TMPDIR")) {
    // Must precede the setenv calls, because temp_directory_path reads TMPDIR.
    std::string pattern = (std::filesystem::temp_directory_path() / "varoz-run-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    setenv("TMPDIR", root_.c_str(), 1);
}

PrivateRuntimeDir::~PrivateRuntimeDir() {
    restore("XDG_RUNTIME_DIR", previousRuntime_);
    restore("TMPDIR", previousTemporary_);
    // Passing an error code makes remove_all report file errors there instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

} // namespace endpoint_testing
