#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed timer runs out of room while saving (a file size limit of zero set on the
# running process): Stop shows an error box, the day history stays as it was, the timer goes on
# ticking, and once there is room again the close saves the session.
. "$(dirname "$0")/lib.sh"
e2e_setup
# A full disk gives a failed write, not a signal.
trap '' XFSZ

start_timer "2026-12-15 09:15:00"
click "$TIMER_WINDOW" 80 68 # Start: the day rollover saves the histories
before=$(sha256sum <"$FOLDER/mhf.his")
sleep 1.2
prlimit --pid "$E2E_TIMER_PID" --fsize=0:unlimited
click "$TIMER_WINDOW" 80 68 # Stop
box=$(wait_window "^VAROZ$")
screenshot full-disk-box "$box"
check "the day history is unchanged" test "$(sha256sum <"$FOLDER/mhf.his")" = "$before"
check "no temporary file is left" test "$(find "$FOLDER" -name '.mhf.his.*' | wc -l)" = 0
first=$(xdotool getwindowname "$TIMER_WINDOW")
sleep 1.5
check "the timer goes on ticking behind the box" \
    test "$(xdotool getwindowname "$TIMER_WINDOW")" != "$first"
check "the timer runs" kill -0 "$E2E_TIMER_PID"

xdotool windowactivate --sync "$box" key --clearmodifiers Return
sleep 0.5
check "the box is closed" \
    test -z "$(xdotool search --onlyvisible --name '^VAROZ$' 2>/dev/null || true)"
check "the timer still runs once the box is closed" kill -0 "$E2E_TIMER_PID"

# Room again: the close saves the session kept in memory.
prlimit --pid "$E2E_TIMER_PID" --fsize=unlimited
TIMER_WINDOW=$(wait_window "ZUL VAROZ")
xdotool windowactivate --sync "$TIMER_WINDOW" key --clearmodifiers alt+F4
wait_exit "$E2E_TIMER_PID"
check "the close ends the timer with exit code 0" test "$EXIT_CODE" = 0
check "the close saves the session kept in memory" test "$(line mhf.his 0)" = 1
check "as a total" grep -qE '^0:00:0[0-9]$' <<<"$(line mhf.his 1)"
