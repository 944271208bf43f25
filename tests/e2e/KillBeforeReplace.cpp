// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a program by the end-to-end tests of a program ended between two saves: kills
// the program with SIGKILL as it is about to rename new content onto a file whose name (the
// last part of its path) is in KILL_BEFORE_REPLACING, as a power cut at that moment would end
// it. Every other rename is done as asked.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

extern "C" int rename(const char* from, const char* to) {
    const char* name = std::getenv("KILL_BEFORE_REPLACING");
    if (name && *name && to) {
        const char* slash = std::strrchr(to, '/');
        if (std::strcmp(slash ? slash + 1 : to, name) == 0)
            ::kill(::getpid(), SIGKILL);
    }
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(from, to);
}
