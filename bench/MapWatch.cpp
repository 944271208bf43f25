// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program's start-up to its first mapped window. It watches the X server for new
// top-level windows before it starts the program, so that no map can be missed, and prints one
// line "PID MILLISECONDS WINDOW CPU-MILLISECONDS" (or "PID timeout") on standard output as soon
// as a window whose _NET_WM_PID is the program's own is mapped: the time since the start, and
// the CPU time the program's threads have run by then, which other processes on a busy machine
// stretch far less than the time. Then it stays the program's parent until the program ends,
// and exits with the program's exit code.
//
//   map_watch PROGRAM [ARGUMENT...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double TimeoutMs = 30000;

double nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

long windowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// The run time of all the process's threads so far (/proc/PID/task/*/schedstat), in milliseconds.
double cpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return -1;
    double total = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        double ns = 0;
        if (schedstat >> ns)
            total += ns;
    }
    closedir(folder);
    return total / 1e6;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0; // a window may be gone before we look at it
}

// Waits for the map; the time in milliseconds since start, or a negative number on time-out.
double waitForMap(Display* display, Atom pidAtom, pid_t pid, double start, Window& mapped) {
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
                const Window window = event.xcreatewindow.window;
                XSelectInput(display, window, StructureNotifyMask);
                // Mapped before we listened (unlikely: the window manager maps it): count now.
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, window, &attributes) &&
                    attributes.map_state != IsUnmapped &&
                    windowPid(display, window, pidAtom) == pid) {
                    mapped = window;
                    return nowMs() - start;
                }
            } else if (event.type == MapNotify && event.xmap.event == event.xmap.window &&
                       windowPid(display, event.xmap.window, pidAtom) == pid) {
                mapped = event.xmap.window;
                return nowMs() - start;
            }
        }
        const double left = TimeoutMs - (nowMs() - start);
        if (left <= 0)
            return -1;
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(left) + 1);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_watch PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "map_watch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("map_watch: fork");
        return 2;
    }
    if (pid == 0) {
        close(ConnectionNumber(display));
        dup2(2, 1); // our standard output carries the measurement alone
        execvp(argv[1], argv + 1);
        std::perror("map_watch: exec");
        _exit(127);
    }

    Window mapped = None;
    const double elapsed = waitForMap(display, pidAtom, pid, start, mapped);
    if (elapsed < 0)
        std::printf("%d timeout\n", static_cast<int>(pid));
    else
        std::printf("%d %.2f 0x%lx %.2f\n", static_cast<int>(pid), elapsed, mapped, cpuMs(pid));
    std::fflush(stdout);
    XCloseDisplay(display);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 2;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}
