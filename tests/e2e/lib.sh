# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end tests: a virtual display with a window manager, an installation in
# a temporary drive C: folder, and helpers to drive the installed programs as a person would.
# Each test script sources this file, then calls e2e_setup.
set -euo pipefail

E2E_SOURCE=${E2E_SOURCE:?the source folder}
E2E_BUILD=${E2E_BUILD:?the build folder}
E2E_ARTEFACTS=${E2E_ARTEFACTS:-$E2E_BUILD/e2e-artefacts}
E2E_PASSWORD=246810

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    "$@" || fail "$what"
    echo "ok: $what"
}

# e2e_setup [--no-install]: a home, runtime folder and virtual display of the test's own, and an
# installation by scripts/install unless --no-install.
e2e_setup() {
    E2E_TMP=$(mktemp -d)
    export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/runtime" XDG_DATA_HOME="$E2E_TMP/home/.local/share"
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    export VAROZ_DRIVE_C="$E2E_TMP/drive_c"
    FOLDER="$VAROZ_DRIVE_C/Program Files/ZUL/VAROZ"
    # The programs play on a null output; a test that reads what they play names a file.
    export ALSA_CONFIG_PATH="$E2E_SOURCE/scripts/sound-output.conf"
    unset VAROZ_SOUND_OUTPUT
    unset QT_QPA_PLATFORM
    trap e2e_teardown EXIT
    e2e_session_bus

    . "$E2E_SOURCE/scripts/virtual-display.sh"
    local started=0
    varoz_start_virtual_display || started=$?
    # Known to the teardown even when the window manager did not come up.
    E2E_XVFB=${VAROZ_XVFB_PID:-}
    E2E_WM=${VAROZ_WM_PID:-}
    [ "$started" = 0 ] || fail "no virtual display with a window manager"

    echo "$E2E_PASSWORD" >"$E2E_TMP/password"
    [ "${1:-}" = --no-install ] || install_programs
}

# install_programs [OPTION...]: installs as on the morning of 15.12.2026 (the date the settings
# file starts with), so that the tests' days do not depend on the real date.
install_programs() {
    (at "2026-12-15 08:00:00" "$E2E_SOURCE/scripts/install" --password-file "$E2E_TMP/password" \
        --build-dir "$E2E_BUILD" "$@" >/dev/null)
}

# e2e_session_bus: a session bus of the test's own, with the tests' configuration (no installed
# service, such as a desktop's notification daemon, is started on it), its address exported: the
# programs never reach the caller's desktop or start a bus of their own. The teardown ends it.
e2e_session_bus() {
    local info
    info=$(dbus-daemon --config-file="$E2E_SOURCE/tests/session-bus.conf" --fork \
        --print-address=1 --print-pid=1) || fail "no session bus"
    E2E_BUS_PID=$(sed -n 2p <<<"$info")
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$info")
    export DBUS_SESSION_BUS_ADDRESS
}

e2e_teardown() {
    local status=$?
    set +e
    [ -n "${E2E_TIMER_PID:-}" ] && kill -9 "$E2E_TIMER_PID" 2>/dev/null
    [ -n "${E2E_REPORT_PID:-}" ] && kill -9 "$E2E_REPORT_PID" 2>/dev/null
    [ -n "${E2E_MANAGER_PID:-}" ] && kill "$E2E_MANAGER_PID" 2>/dev/null
    [ -n "${E2E_BUS_PID:-}" ] && kill "$E2E_BUS_PID" 2>/dev/null
    kill "${E2E_WM:-}" "${E2E_XVFB:-}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$E2E_TMP"
    exit $status
}

# e2e_session_manager: the tests' XSMP session manager as a coprocess, its address exported as
# SESSION_MANAGER; the teardown ends it.
e2e_session_manager() {
    coproc MANAGER { exec "$E2E_BUILD/tests/e2e/varoz-test-session-manager"; }
    E2E_MANAGER_PID=$MANAGER_PID
    read -r -t 10 -u "${MANAGER[0]}" SESSION_MANAGER || fail "no session manager"
    export SESSION_MANAGER
}

# tell COMMAND: a command to the session manager.
tell() { echo "$1" >&"${MANAGER[1]}"; }

# expect LINE: waits up to ten seconds for the session manager to say it.
expect() {
    local line
    while read -r -t 10 -u "${MANAGER[0]}" line; do [ "$line" = "$1" ] && return 0; done
    return 1
}

# at "YYYY-MM-DD HH:MM:SS" PROGRAM...: becomes the program, its clock starting at that moment
# and running on in real time. Run in the background, $! is then the program itself.
at() {
    local moment=$1
    shift
    # In a sanitizer build the preloaded clock comes before the sanitizer's runtime.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 FAKETIME="@$moment" \
        FAKETIME_DONT_RESET=1 exec "$@"
}

# start_timer "YYYY-MM-DD HH:MM:SS": starts the installed timer at that moment and waits for its
# main window.
start_timer() {
    at "$1" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
    E2E_TIMER_PID=$!
    TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
}

# wait_window PATTERN: the id of the first visible window whose name matches.
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window named $1"
}

# click WINDOW X Y: a left click at window-relative client coordinates.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

# wait_exit PID: waits up to 15 seconds for the process to end; its exit code is then in
# EXIT_CODE.
wait_exit() {
    for _ in $(seq 150); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then
        # Where it hangs, for the report: each thread's stack.
        mkdir -p "$E2E_ARTEFACTS"
        timeout 60 gdb -p "$1" -batch -ex "thread apply all bt" >"$E2E_ARTEFACTS/hang-$1.txt" 2>&1 || true
        grep -E '^(Thread|#)' "$E2E_ARTEFACTS/hang-$1.txt" | head -n 80 >&2 || true
        kill -9 "$1"
        fail "process $1 did not end (its stacks: $E2E_ARTEFACTS/hang-$1.txt)"
    fi
    EXIT_CODE=0
    wait "$1" || EXIT_CODE=$?
}

# type_password WINDOW FIRST SECOND: types the two passwords into the first-start window's two
# boxes, as a person would, and confirms with Enter.
type_password() {
    xdotool windowactivate --sync "$1"
    xdotool type --delay 20 "$2"
    xdotool key Tab
    xdotool type --delay 20 "$3"
    xdotool key Return
}

# project_version: the version of project(VERSION) in the sources.
project_version() { sed -n 's/^project(VAROZ VERSION \([0-9][0-9.]*\) .*/\1/p' "$E2E_SOURCE/CMakeLists.txt"; }

# fresh_day_history: an empty day history in place of whatever is at mhf.his, made from the
# clean template as "C" makes it. (A reinstall makes no data file in an installation that has
# its timer.)
fresh_day_history() {
    rm -rf "$FOLDER/mhf.his"
    cp "$FOLDER/mcfft.his" "$FOLDER/mhf.his"
}

# line FILE N: line N (from 0) of a data file, without its CR.
line() { sed -n "$(($2 + 1))p" "$FOLDER/$1" | tr -d '\r'; }

screenshot() { # screenshot NAME [WINDOW]
    mkdir -p "$E2E_ARTEFACTS"
    import -window "${2:-root}" "$E2E_ARTEFACTS/$1.png" 2>/dev/null || true
}

# caption WINDOW: the window's current caption.
caption() { xdotool getwindowname "$1" 2>/dev/null || true; }

# close_window WINDOW: closes it through the window manager, as its close box does.
close_window() {
    # The window manager closes the active window: the key waits until it is this one (on a
    # loaded machine the activation can come after windowactivate returns).
    local _
    for _ in $(seq 50); do
        xdotool windowactivate --sync "$1" 2>/dev/null || true
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && break
        sleep 0.1
    done
    xdotool key --clearmodifiers alt+F4
}

# start_uninstaller "YYYY-MM-DD HH:MM:SS": starts the installed uninstaller at that moment and
# waits for its dialog.
start_uninstaller() {
    at "$1" "$FOLDER/Quorp.exe" >"$E2E_TMP/quorp.log" 2>&1 &
    E2E_QUORP_PID=$!
    QUORP_WINDOW=$(wait_window "Удаление ZULTimer")
}

# The eighteen files the uninstaller removes.
REMOVED_FILES=(bf.wav d.wav gd.wav ge.wav gm.wav gn.wav msetv.wav msond.wav msptv.wav s.wav
    VAROZ.exe ReadMe.txt mcfft.his mhf.his mhfai.his mofft.opt varoz-report access.hash)

# count_installed: how many of the eighteen are there.
count_installed() {
    local n=0 file
    for file in "${REMOVED_FILES[@]}"; do [ -e "$FOLDER/$file" ] && n=$((n + 1)); done
    echo "$n"
}

# timer_window: the main window's id, none once it is closed (a reminder or its end keeps the
# X window: the window manager's state of the same window changes).
timer_window() { { xdotool search --onlyvisible --name "ZUL VAROZ|TIMER___" 2>/dev/null || true; } | head -1; }

# stays_on_top WINDOW: whether the window manager keeps it above the others.
stays_on_top() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }

# outer_geometry WINDOW: "left top width height" of the client area's outer frame corner and the
# client size, as the window manager placed it.
outer_geometry() {
    local info left top width height extents
    info=$(xwininfo -id "$1")
    left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r frame_left _ frame_top _ <<<"$extents"
    echo "$((left - frame_left)) $((top - frame_top)) $width $height"
}

# seconds_of H:MM:SS
seconds_of() { local h m s; IFS=: read -r h m s <<<"$1"; echo $((10#$h * 3600 + 10#$m * 60 + 10#$s)); }

# caption_time WINDOW: the time of day the caption shows, in seconds.
caption_time() { seconds_of "$(caption "$1" | sed -n 's/.*\* \([0-9:]*\) \* $/\1/p')"; }
