#include "PrivateRuntimeDir.h"

#include <cstdlib>
#include <stdexcept>

namespace quit_testing {

PrivateRuntimeDir::PrivateRuntimeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varoz-run-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    if (const char* previous = std::getenv("XDG_RUNTIME_DIR")) {
        previous_ = previous;
        hadPrevious_ = true;
    }
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
}

PrivateRuntimeDir::~PrivateRuntimeDir() {
    if (hadPrevious_)
        setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

} // namespace quit_testing
