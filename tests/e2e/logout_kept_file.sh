#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A logout with the day history kept for repair (its count is no number): the timer, under a
# session manager of the tests' own, saves what it recorded beside the kept file and ends within
# two seconds of the end of the session, with no window and no box left: nothing holds up the
# logout.
. "$(dirname "$0")/lib.sh"
e2e_setup

e2e_session_manager
recovery_files() { (cd "$FOLDER" && ls -1 mhf.his.*.recovered 2>/dev/null || true); }

{ printf 'x\r\n'; for _ in $(seq 215); do printf '\r\n'; done; } >"$FOLDER/mhf.his"
kept=$(sha256sum <"$FOLDER/mhf.his")
at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
box=$(wait_window "^VAROZ$")
xdotool windowactivate --sync "$box" key --clearmodifiers Return
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "the timer joins the session" expect registered
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2

tell logout
check "the timer saves when the session is about to end" expect saved
tell die
ended=
for _ in $(seq 20); do kill -0 "$E2E_TIMER_PID" 2>/dev/null || { ended=yes; break; }; sleep 0.1; done
screenshot logout-kept-file
check "the end of the session ends the timer within two seconds" test -n "$ended"
wait_exit "$E2E_TIMER_PID"
check "with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "no timer window or box is left" \
    test -z "$(xdotool search --onlyvisible --name 'TIMER___|ZUL VAROZ|^VAROZ$' 2>/dev/null || true)"
check "the day history is kept byte for byte" test "$(sha256sum <"$FOLDER/mhf.his")" = "$kept"
recovered=$(recovery_files)
check "one recovery file beside it ($recovered)" test "$(echo "$recovered" | grep -c .)" = 1
check "holding the running session" test "$(line "$recovered" 0)" = 1
check "the log names it" grep -q "$recovered" "$E2E_TMP/timer.log"
check "the settings were saved" test "$(line mofft.opt 3)" = 15.12.2026
