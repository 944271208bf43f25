#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line for the running timer against the installed programs: with no timer, --status
# and --stop say so with exit code 3 and --start starts one; then --start, --stop, --toggle act
# as the buttons do and --status prints what the window shows, plain and as JSON; a Stop that
# fails exits 1 with the message the timer shows in its box; options that are not a command exit 2.
. "$(dirname "$0")/lib.sh"
e2e_setup

varoz() { # varoz OPTION...: runs the command line at the test's day; output in OUT and ERR.
    CODE=0
    (at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" "$@") >"$E2E_TMP/out" 2>"$E2E_TMP/err" || CODE=$?
    OUT=$(cat "$E2E_TMP/out")
    ERR=$(cat "$E2E_TMP/err")
}
json() { python3 -c "import json, re; d = json.load(open('$E2E_TMP/out')); print($1)"; }

varoz --status
check "--status with no timer exits 3" test "$CODE" = 3
check "and says so" grep -q "no timer is running" "$E2E_TMP/err"
check "printing nothing" test -z "$OUT"
varoz --stop
check "--stop with no timer exits 3" test "$CODE" = 3
varoz --status --json
check "--status --json with no timer exits 3" test "$CODE" = 3
varoz --start --json
check "--json with another command is a usage error" test "$CODE" = 2
varoz --start --stop
check "two commands are a usage error" test "$CODE" = 2
check "with a message" test -n "$ERR"
check "and no timer was started by them" test -z "$(timer_window)"

varoz --start
check "--start with no timer exits 0" test "$CODE" = 0
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
E2E_TIMER_PID=$(xdotool getwindowpid "$TIMER_WINDOW")
check "it started the timer" kill -0 "$E2E_TIMER_PID"
sleep 2
varoz --status
check "--status exits 0" test "$CODE" = 0
check "the session runs: $OUT" grep -Eq '^running 0:00:0[0-9] today 0 sessions 0$' "$E2E_TMP/out"
screenshot command-line-started "$TIMER_WINDOW"

varoz --start
check "a second --start exits 0" test "$CODE" = 0
varoz --stop
check "--stop exits 0" test "$CODE" = 0
varoz --status --json
check "--status --json exits 0" test "$CODE" = 0
check "it is one JSON object: $OUT" test "$(json 'd["running"], d["sessions"]')" = "False 1"
check "with the break's elapsed text and today's total as the window shows them" \
    test "$(json 'all(re.fullmatch(r"0:00:0\d", d[k]) is not None for k in ("elapsed", "todayTotal"))')" = True
check "the day history has the session" test "$(line mhf.his 0)" = 1

varoz --toggle
check "--toggle exits 0" test "$CODE" = 0
varoz --status
check "and starts a session: $OUT" grep -q '^running .* sessions 1$' "$E2E_TMP/out"
sleep 1.5
varoz --toggle
varoz --status
check "a second --toggle stops it: $OUT" grep -q '^stopped .* sessions 2$' "$E2E_TMP/out"
check "the timer's window is still the only one" test "$(timer_window)" = "$TIMER_WINDOW"

# A today's total that cannot be read: the day history is kept from start-up on, so Stop cannot
# save it; the command exits 1 with the message and the timer shows it in its box.
# The timer started by --start is no child of this script: its window going tells its end.
close_window "$TIMER_WINDOW"
for _ in $(seq 150); do [ -z "$(timer_window)" ] && break; sleep 0.1; done
check "the timer closed" test -z "$(timer_window)"
E2E_TIMER_PID=
printf '1\r\n1 hour\r\n' >"$FOLDER/mhf.his"
at "2026-12-15 11:00:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
box=$(wait_window "^VAROZ$")
xdotool windowactivate --sync "$box" key --clearmodifiers Return
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
varoz --start
sleep 1.5
varoz --stop
check "a Stop that fails exits 1" test "$CODE" = 1
check "with the timer's message: $ERR" \
    grep -q 'mhf.his". Its content could not be used at start-up and it is kept as it was' \
    "$E2E_TMP/err"
box=$(wait_window "^VAROZ$")
check "which the timer shows in its box too" test -n "$box"
screenshot command-line-error "$box"
xdotool windowactivate --sync "$box" key --clearmodifiers Return
check "the file is as it was" test "$(line mhf.his 1)" = "1 hour"
