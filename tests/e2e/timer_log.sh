#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The timer keeps its own log, $XDG_STATE_HOME/varoz/varoz.log, however it is started: with the
# day history kept for repair (its count is no number), a session and SIGTERM, the recovery file
# it writes is named there, with the time, and on standard error as well. Started as scripts/run
# starts it, its output sent into that same log, the next one is named there once.
. "$(dirname "$0")/lib.sh"
e2e_setup
log="$HOME/.local/state/varoz/varoz.log"

{ printf 'x\r\n'; for _ in $(seq 215); do printf '\r\n'; done; } >"$FOLDER/mhf.his"

# session_then_term "YYYY-MM-DD HH:MM:SS": the start-up box answered, Start, then SIGTERM; the
# timer's output is wherever the caller sent it.
session_then_term() {
    local box
    box=$(wait_window "^VAROZ$")
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
    click "$TIMER_WINDOW" 80 68 # Start
    sleep 1.2
    kill -TERM "$E2E_TIMER_PID"
    wait_exit "$E2E_TIMER_PID"
    E2E_TIMER_PID=
}

at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
session_then_term
check "SIGTERM ends the timer with exit code 0" test "$EXIT_CODE" = 0
recovered=mhf.his.2026-12-15-1000.recovered
check "it saved the session beside the kept file" test -f "$FOLDER/$recovered"
check "its log names the recovery file" grep -q "^2026-12-15 10:00:0[0-9] VAROZ: .*$recovered" "$log"
check "standard error names it too" grep -q "^VAROZ: .*$recovered" "$E2E_TMP/timer.log"
check "the log is the user's alone" test "$(stat -c %a "$log")" = 600

# As scripts/run starts it: the output appended to the log itself.
at "2026-12-15 10:30:00" "$FOLDER/VAROZ.exe" >>"$log" 2>&1 &
E2E_TIMER_PID=$!
session_then_term
recovered=mhf.his.2026-12-15-1030.recovered
check "the log names the second recovery file" grep -q "VAROZ: .*$recovered" "$log"
check "once" test "$(grep -c "$recovered" "$log")" = 1
