#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "U" with no uninstaller installed does nothing visible: the timer keeps running and ticking,
# records the running session, and closes with exit code 0 and its data saved.
. "$(dirname "$0")/lib.sh"
e2e_setup

rm "$FOLDER/Quorp.exe"
start_timer "2026-12-15 09:15:00"
click "$TIMER_WINDOW" 80 68 # Start
visible() { xdotool search --onlyvisible --name '' 2>/dev/null | sort || true; }
windows=$(visible)
click "$TIMER_WINDOW" 299 84 # U
sleep 0.5
screenshot missing-uninstaller "$TIMER_WINDOW"
check "no box or other window opened" test "$(visible)" = "$windows"
check "the timer runs" kill -0 "$E2E_TIMER_PID"
first=$(xdotool getwindowname "$TIMER_WINDOW")
sleep 1.5
check "the caption goes on changing ($first)" test "$(xdotool getwindowname "$TIMER_WINDOW")" != "$first"
sleep 1
click "$TIMER_WINDOW" 80 68 # Stop
check "Stop saves the session" test "$(line mhf.his 0)" = 1
xdotool windowactivate --sync "$TIMER_WINDOW" key --clearmodifiers alt+F4
wait_exit "$E2E_TIMER_PID"
check "the close ends the timer with exit code 0" test "$EXIT_CODE" = 0
check "the close saves the settings with today's date" test "$(line mofft.opt 3)" = 15.12.2026
