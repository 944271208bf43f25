#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/run starts the timer apart from its terminal, in a session of its own with no
# terminal, so that closing the terminal sends it no hangup; its output goes to a log under
# $XDG_STATE_HOME; it says how to start the timer later and where the log is. Run again while
# the timer runs, it starts no second one.
. "$(dirname "$0")/lib.sh"
e2e_setup
export XDG_STATE_HOME="$E2E_TMP/state"
log="$XDG_STATE_HOME/varoz/varoz.log"

timeout 300 "$E2E_SOURCE/scripts/run" --build-dir "$E2E_BUILD" --password-file "$E2E_TMP/password" \
    >"$E2E_TMP/run.txt" 2>&1 || { cat "$E2E_TMP/run.txt"; fail "scripts/run"; }
window=$(wait_window "ZUL VAROZ|TIMER___")
E2E_TIMER_PID=$(xdotool getwindowpid "$window")
check "scripts/run returned with the timer running" kill -0 "$E2E_TIMER_PID"
check "the timer has a session of its own" \
    test "$(ps -o sid= -p "$E2E_TIMER_PID" | tr -d ' ')" != "$(ps -o sid= -p $$ | tr -d ' ')"
check "and no terminal" test "$(ps -o tty= -p "$E2E_TIMER_PID" | tr -d ' ')" = "?"
check "its output goes to the log" test "$(readlink "/proc/$E2E_TIMER_PID/fd/1")" = "$log"
check "scripts/run names the log" grep -qF "$log" "$E2E_TMP/run.txt"
check "scripts/run says how to start it later" grep -q "Start it later with: .*varoz" "$E2E_TMP/run.txt"
check "scripts/run says it starts at login" grep -q "starts by itself when you log in" "$E2E_TMP/run.txt"

"$E2E_SOURCE/scripts/run" --build-dir "$E2E_BUILD" >"$E2E_TMP/again.txt" 2>&1 ||
    { cat "$E2E_TMP/again.txt"; fail "scripts/run a second time"; }
check "a second scripts/run names the running timer" \
    grep -q "already running (process $E2E_TIMER_PID)" "$E2E_TMP/again.txt"
sleep 1
sid=$(ps -o sid= -p "$E2E_TIMER_PID" | tr -d " ")
check "and starts no second one" test "$(pgrep -c -x VAROZ.exe -s "$sid")" = 1
