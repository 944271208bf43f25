# SPDX-License-Identifier: GPL-3.0-or-later
# A virtual display (Xvfb) with a window manager (openbox), for scripts/run on a machine without a
# display, the end-to-end tests and the benchmarks. Sourced by them.
#
# A window mapped while the window manager is still starting can be left unmapped or unpainted
# for good, so the display counts as ready only once the window manager has said on the root
# window that it manages the screen.

# varoz_start_virtual_display [LOG]: starts Xvfb on a free display number and openbox on it,
# waits until both are up, and exports DISPLAY. Sets VAROZ_XVFB_PID and VAROZ_WM_PID. Fails
# with a message when either does not come up.
varoz_start_virtual_display() {
    local log=${1:-/dev/null} number attempt
    # A display number nobody holds: neither a lock file nor a listening socket, which a server
    # that is still shutting down keeps after its lock file is gone (a new server there would
    # hand its clients to the dying one). Two starts that pick the same number at once: the
    # second server finds the lock taken and ends, and the next number is tried.
    for attempt in $(seq 20); do
        number=$((100 + (RANDOM + attempt * 37) % 800))
        [ -e "/tmp/.X$number-lock" ] && continue
        grep -q "/tmp/.X11-unix/X$number\$" /proc/net/unix 2>/dev/null && continue
        Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >>"$log" 2>&1 &
        VAROZ_XVFB_PID=$!
        export DISPLAY=":$number"
        for _ in $(seq 100); do
            kill -0 "$VAROZ_XVFB_PID" 2>/dev/null || break
            xdpyinfo >/dev/null 2>&1 && break
            sleep 0.1
        done
        if kill -0 "$VAROZ_XVFB_PID" 2>/dev/null && xdpyinfo >/dev/null 2>&1; then
            openbox >>"$log" 2>&1 &
            VAROZ_WM_PID=$!
            # A window manager that could not open the display after all (seen now and then on
            # a busy machine) is tried again on a new display.
            varoz_wait_window_manager && return 0
            kill -0 "$VAROZ_WM_PID" 2>/dev/null && return 1
            wait "$VAROZ_WM_PID" 2>/dev/null
        fi
        kill "$VAROZ_XVFB_PID" 2>/dev/null
        wait "$VAROZ_XVFB_PID" 2>/dev/null
    done
    echo "the virtual display (Xvfb) did not start" >&2
    return 1
}

# varoz_wait_window_manager: waits up to thirty seconds (a loaded machine) until a window manager
# has taken the display: the root window's _NET_SUPPORTING_WM_CHECK names a window that names
# itself back.
varoz_wait_window_manager() {
    local check
    for _ in $(seq 300); do
        # A window manager that has ended will not take the display.
        [ -n "${VAROZ_WM_PID:-}" ] && ! kill -0 "$VAROZ_WM_PID" 2>/dev/null && break
        check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null |
            sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
        if [ -n "$check" ] &&
            xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"; then
            return 0
        fi
        sleep 0.1
    done
    echo "the window manager (openbox) did not take the virtual display" >&2
    return 1
}

# varoz_window_shown WINDOW SHOT: whether the window is mapped and the screenshot of the whole
# screen shows it painted: its area holds the many colours of text and controls, not the one or
# two of an unmapped or unpainted window.
varoz_window_shown() {
    local WINDOW X Y WIDTH HEIGHT SCREEN colours
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 1
    eval "$(xdotool getwindowgeometry --shell "$1")"
    colours=$(convert "$2" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format '%k' info: 2>/dev/null) ||
        return 1
    [ "${colours:-0}" -ge 8 ]
}

# varoz_map_again NAME: asks for every unmapped window whose name matches NAME to be mapped.
varoz_map_again() {
    local window
    for window in $(xdotool search --name "$1" 2>/dev/null); do
        xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsUnMapped' &&
            xdotool windowmap "$window" 2>/dev/null
    done
    return 0
}
