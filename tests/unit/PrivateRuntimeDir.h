// SPDX-License-Identifier: GPL-3.0-or-later
// A runtime folder of the test's own, so that the requests a test posts reach only the
// processes it started, never a timer the developer is running.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace endpoint_testing {

// Points XDG_RUNTIME_DIR, and TMPDIR, whose zul-<uid> is the programs' next place, at a fresh
// folder for the lifetime of the object.
class PrivateRuntimeDir {
public:
    PrivateRuntimeDir();
    ~PrivateRuntimeDir();
    PrivateRuntimeDir(const PrivateRuntimeDir&) = delete;
    PrivateRuntimeDir& operator=(const PrivateRuntimeDir&) = delete;

    // The folder that holds the endpoints.
    std::filesystem::path endpoints() const { return root_ / "ZUL"; }

private:
    std::filesystem::path root_;
    std::optional<std::string> previousRuntime_;
    std::optional<std::string> previousTemporary_;
};

} // namespace endpoint_testing
