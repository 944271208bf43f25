#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A day history whose last total cannot be read, its count pointing past its two totals, as a
# hand-edited file has it: the installed timer says so in a box at start-up, keeps the file byte
# for byte, refuses to save a Stop into it (in a box, the command line told the same), and at
# close puts the day's session beside it in a recovery file, counted after the five: the day is
# not lost. The settings, read as usual, are saved.
. "$(dirname "$0")/lib.sh"
e2e_setup

answer() { xdotool windowactivate --sync "$1" key --clearmodifiers Return; }
recovery_files() { (cd "$FOLDER" && ls -1 mhf.his.*.recovered 2>/dev/null || true); }

{ printf '5\r\n0:10:00\r\n0:30:00\r\n'; for _ in $(seq 213); do printf '\r\n'; done; } \
    >"$FOLDER/mhf.his"
kept=$(sha256sum <"$FOLDER/mhf.his")
at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
box=$(wait_window "^VAROZ$")
check "start-up shows a box" test -n "$box"
screenshot damaged-total-start-up "$box"
answer "$box"
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "the timer's window comes after it" test -n "$TIMER_WINDOW"

click "$TIMER_WINDOW" 80 68 # Start
sleep 2.2
CODE=0
(at "2026-12-15 10:00:03" "$FOLDER/VAROZ.exe" --stop) >"$E2E_TMP/out" 2>"$E2E_TMP/err" || CODE=$?
check "the Stop fails with exit code 1" test "$CODE" = 1
check "naming the kept file: $(cat "$E2E_TMP/err")" \
    grep -q 'mhf.his". Its content could not be used at start-up and it is kept as it was' \
    "$E2E_TMP/err"
box=$(wait_window "^VAROZ$")
check "which the timer shows in its box too" test -n "$box"
answer "$box"
check "the day history is as it was after the Stop" test "$(sha256sum <"$FOLDER/mhf.his")" = "$kept"

close_window "$TIMER_WINDOW"
box=$(wait_window "^VAROZ$")
check "the close names the recovery file in a box" test -n "$box"
screenshot damaged-total-close "$box"
answer "$box"
wait_exit "$E2E_TIMER_PID"
check "the timer closes with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=

check "the day history is kept byte for byte" test "$(sha256sum <"$FOLDER/mhf.his")" = "$kept"
recovered=$(recovery_files)
check "one recovery file beside it ($recovered)" test "$(echo "$recovered" | grep -c .)" = 1
check "it counts the session after the five" test "$(line "$recovered" 0)" = 6
check "whose total is the session's ($(line "$recovered" 6))" \
    grep -qE '^0:00:0[1-4]$' <<<"$(line "$recovered" 6)"
check "with the totals before it as they were" \
    test "$(line "$recovered" 1) $(line "$recovered" 2)" = "0:10:00 0:30:00"
check "the settings were read and saved" test "$(line mofft.opt 3)" = 15.12.2026
