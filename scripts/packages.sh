# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages each script needs, one a line, and the function that installs those
# missing. Sourced by the other scripts:
#   scripts/run     VAROZ_RUN_PACKAGES (and VAROZ_HEADLESS_PACKAGES where there is no display)
#   scripts/test    VAROZ_RUN_PACKAGES, VAROZ_TEST_PACKAGES and VAROZ_PACKAGE_PACKAGES
#   scripts/package VAROZ_RUN_PACKAGES and VAROZ_PACKAGE_PACKAGES
#   scripts/windows-toolchain VAROZ_WINDOWS_TOOLCHAIN_PACKAGES
#   scripts/windows         VAROZ_WINDOWS_PACKAGES
#   scripts/windows-test    VAROZ_WINDOWS_TEST_PACKAGES
#   scripts/bench   VAROZ_RUN_PACKAGES and VAROZ_BENCH_PACKAGES, and with --peers alone
#                   VAROZ_PEER_PACKAGES

# Building and running the two programs.
VAROZ_RUN_PACKAGES=(
    cmake
    ninja-build
    g++
    pkg-config
    qt6-base-dev
    qt6-svg-dev
    # The sound output: ALSA's library, whose default device reaches the desktop's sound server.
    libasound2-dev
    libsodium-dev
    # The X system tray is looked for on Qt's own X connection.
    libxcb1-dev
    # The face the windows' texts fit (Liberation Sans).
    fonts-liberation2
    # Qt's Wayland platform, for a Wayland session without XWayland.
    qt6-wayland
)

# A virtual display with a window manager and the tools that drive it: for scripts/run on a
# machine without one, and for the end-to-end tests and the benchmarks.
VAROZ_HEADLESS_PACKAGES=(
    xvfb
    xauth
    openbox
    xdotool
    x11-utils
    imagemagick
)

# The tests, the fuzzers and the sanitizer build.
VAROZ_TEST_PACKAGES=(
    clang
    libclang-rt-14-dev
    clang-format
    libgtest-dev
    libgmock-dev
    "${VAROZ_HEADLESS_PACKAGES[@]}"
    faketime
    # The stacks of a program that an end-to-end test finds hanging.
    gdb
    fonts-dejavu-core
    desktop-file-utils
    dbus
    appstream
    libglib2.0-bin
    # A session manager of the tests' own (XSMP).
    libsm-dev
    # An X system tray, for the end-to-end test's picture of the timer's tray menu, and a panel
    # at the top of the screen for the test of the windows' places in the work area.
    trayer
    # Qt's GTK platform theme, which Qt loads on Xfce, GNOME, MATE and Cinnamon, and a dark GTK
    # theme (Adwaita-dark), for the end-to-end test of the texts' contrast on a dark desktop.
    qt6-gtk-platformtheme
    gnome-themes-extra
    # A panel's StatusNotifier tray, started after the timer in an end-to-end test.
    lxqt-panel
    # A notification daemon that runs on X, for the end-to-end test of a withdrawn notification.
    dunst
    # A Wayland compositor that runs headless, without XWayland, for the end-to-end test of a
    # Wayland session.
    weston
    # The desktop's accessibility bus and the library screen readers' scripts use, for the
    # end-to-end test that reads the timer as a screen reader does.
    at-spi2-core
    python3-pyatspi
    # The Orca screen reader, the speech service it speaks through and a voice for it, for the
    # end-to-end test that checks what Orca says of the timer.
    orca
    speech-dispatcher
    speech-dispatcher-espeak-ng
    espeak-ng
)

# Building the Debian package and checking it (lintian; hardening-check from devscripts): for
# scripts/package, and for the end-to-end test that builds, installs and removes it. The build
# dependencies in debian/control are those of VAROZ_RUN_PACKAGES.
VAROZ_PACKAGE_PACKAGES=(
    debhelper
    dpkg-dev
    fakeroot
    devscripts
    lintian
)

# The benchmarks, the session buses they run the programs on, the sound tests they run, and
# strace for looking into a program's wake-ups (see docs/benchmarks.md).
VAROZ_BENCH_PACKAGES=(
    libbenchmark-dev
    libx11-dev
    procps
    dbus
    "${VAROZ_HEADLESS_PACKAGES[@]}"
    faketime
    strace
)

# The programs that scripts/bench --peers measures beside the timer, and the session bus they
# need. Installed by nothing else.
VAROZ_PEER_PACKAGES=(
    workrave
    ktimer
    dbus
)

# The libraries of a Windows build, cross-built by scripts/windows-toolchain: Debian's mingw-w64
# (posix threads), the host's Qt tools, and what unpacks and builds the source packages.
VAROZ_WINDOWS_TOOLCHAIN_PACKAGES=(
    cmake
    ninja-build
    g++-mingw-w64-x86-64-posix
    gcc-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64
    qt6-base-dev
    qt6-base-dev-tools
    libsodium-dev
    googletest
    dpkg-dev
    make
    autoconf
    automake
    libtool
)

# The Windows installer (scripts/windows): the toolchain's, and NSIS to pack it.
VAROZ_WINDOWS_PACKAGES=(
    "${VAROZ_WINDOWS_TOOLCHAIN_PACKAGES[@]}"
    nsis
)

# The Windows tests under wine (scripts/windows-test): wine64 on a virtual display.
VAROZ_WINDOWS_TEST_PACKAGES=(
    "${VAROZ_WINDOWS_PACKAGES[@]}"
    wine64
    "${VAROZ_HEADLESS_PACKAGES[@]}"
)

# varoz_missing_packages PACKAGE...: those of the packages that are not installed, one a line.
varoz_missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            echo "$package"
    done
}

# varoz_packages_cmake_missed LOG: the packages that bring what a failed configure's output says
# it could not find, one a line.
varoz_packages_cmake_missed() {
    awk '
        /Could NOT find PkgConfig/ { print "pkg-config" }
        /provided by "Qt6Svg"/ { print "qt6-svg-dev"; next }
        /provided by "Qt6/ { print "qt6-base-dev" }
        /No package .alsa. found|Package .alsa.*not found/ { print "libasound2-dev" }
        /No package .libsodium. found|Package .libsodium.*not found/ { print "libsodium-dev" }
        /CMAKE_MAKE_PROGRAM is not set|Unable to find the Ninja/ { print "ninja-build" }
        /No CMAKE_CXX_COMPILER could be found|CMAKE_CXX_COMPILER not set/ { print "g++" }' "$1" | awk '!seen[$0]++'
}

# varoz_install_packages PACKAGE...: installs those of the packages that are missing, as root
# or through sudo. Where neither can, it prints the one apt-get line to run and fails.
varoz_install_packages() {
    local missing=()
    mapfile -t missing < <(varoz_missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    # The same package may be in two lists.
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            varoz_packages_needed "This user is not root and has no sudo." "${missing[@]}"
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    if ! "${sudo[@]}" apt-get update -qq ||
        ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
            --no-install-recommends "${missing[@]}" >/dev/null; then
        varoz_packages_needed "apt-get could not install them (see above)." "${missing[@]}"
        return 1
    fi
}

# varoz_packages_needed REASON PACKAGE...: tells the user the one line that installs them.
varoz_packages_needed() {
    local reason=$1 script
    shift
    script="scripts/$(basename "$0")"
    cat >&2 <<MESSAGE
$script: these Debian packages are missing: $*
$reason To install them, run as root:

    apt-get install --no-install-recommends $*

then run $script again.
MESSAGE
}
