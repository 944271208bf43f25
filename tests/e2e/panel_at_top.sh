#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A panel at the top of the screen (trayer, with a strut the window manager keeps windows out
# of): the timer's windows take their places from the top-left corner of the work area, the
# screen less the panel, at the same offsets as on a screen without one. A panel that starts
# after the timer moves the main window below it, while the user has not moved the window; the
# main window of a timer started below the panel is there from the start; a click on "История:"
# reaches the timer, and the history window, opened there or from the tray in the panel, opens
# below the panel too.
. "$(dirname "$0")/lib.sh"
command -v trayer >/dev/null || { echo "trayer is not installed"; exit 77; }
e2e_setup

PANEL=32

work_area_top() { xprop -root _NET_WORKAREA | sed 's/.*= //' | cut -d, -f2 | tr -d ' '; }

expect_geometry() { # expect_geometry NAME WINDOW "LEFT TOP WIDTH HEIGHT"
    for _ in $(seq 30); do [ "$(outer_geometry "$2")" = "$3" ] && break; sleep 0.1; done
    check "$1 frame at $3 ($(outer_geometry "$2"))" test "$(outer_geometry "$2")" = "$3"
}

start_timer "2026-12-15 09:15:00"
sleep 1.2
expect_geometry "without a panel, the main window" "$TIMER_WINDOW" "-1 -1 344 123"

trayer --edge top --align left --widthtype percent --width 100 --height "$PANEL" \
    --SetDockType true --SetPartialStrut true >"$E2E_TMP/trayer.log" 2>&1 &
E2E_PANEL_PID=$!
trap 'code=$?; kill "$E2E_PANEL_PID" 2>/dev/null; (exit $code); e2e_teardown' EXIT
for _ in $(seq 50); do [ "$(work_area_top)" = "$PANEL" ] && break; sleep 0.1; done
check "the work area starts below the panel" test "$(work_area_top)" = "$PANEL"
expect_geometry "once the panel is there, the main window" "$TIMER_WINDOW" \
    "-1 $((PANEL - 1)) 344 123"
screenshot panel-main-window

click "$TIMER_WINDOW" 180 6 # История:
history=$(wait_window "И с т о р и я")
screenshot panel-history-window
expect_geometry "the history window" "$history" "-1 $PANEL 192 388"
click "$TIMER_WINDOW" 328 40 # O
settings=$(wait_window "Н а с т р о й к и")
expect_geometry "the settings window" "$settings" "22 $((PANEL + 28)) 306 177"

# Moved by the user, the main window stays where it was left when the work area changes.
xdotool windowmove "$TIMER_WINDOW" 400 300
sleep 0.5
moved=$(outer_geometry "$TIMER_WINDOW")
kill "$E2E_PANEL_PID"
wait "$E2E_PANEL_PID" 2>/dev/null || true
for _ in $(seq 50); do [ "$(work_area_top)" = 0 ] && break; sleep 0.1; done
check "the work area is the whole screen again" test "$(work_area_top)" = 0
sleep 0.5
check "a main window the user moved stays where it was left" \
    test "$(outer_geometry "$TIMER_WINDOW")" = "$moved"

# A timer started below a panel: its main window is there from the start, and the history
# window opened from the tray in the panel is below it too.
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
trayer --edge top --align left --widthtype percent --width 100 --height "$PANEL" \
    --SetDockType true --SetPartialStrut true >"$E2E_TMP/trayer.log" 2>&1 &
E2E_PANEL_PID=$!
for _ in $(seq 50); do [ "$(work_area_top)" = "$PANEL" ] && break; sleep 0.1; done
start_timer "2026-12-15 09:20:00"
sleep 1.2
expect_geometry "started below the panel, the main window" "$TIMER_WINDOW" \
    "-1 $((PANEL - 1)) 344 123"
screenshot panel-started-below

# The icon is the panel's first, at its left end.
panel=$(xdotool search --onlyvisible --class trayer 2>/dev/null | head -1)
icon=
for _ in $(seq 50); do
    icon=$(xwininfo -tree -id "$panel" 2>/dev/null | awk '/"VAROZ"/ {print $1; exit}')
    [ -n "$icon" ] && break
    sleep 0.1
done
check "the timer's icon is in the panel" test -n "$icon"
eval "$(xdotool getwindowgeometry --shell "$icon")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
sleep 1
xdotool key Down Down Return # "История за всё время"
history=$(wait_window "И с т о р и я")
screenshot panel-history-from-tray
expect_geometry "the history window opened from the tray" "$history" "-1 $PANEL 192 388"
