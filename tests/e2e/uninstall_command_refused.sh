#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Commands of the command line while "U" waits for the uninstaller: each is answered at once with
# a refusal (exit code 1, the reason on standard error, no box), and none of them is carried out
# after "< НЕТ": the session that ran goes on, and the day history has no session more.
. "$(dirname "$0")/lib.sh"
e2e_setup

varoz() { # varoz OPTION...: runs the command line at the test's day; exit code in CODE.
    CODE=0
    (at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" "$@") >"$E2E_TMP/out" 2>"$E2E_TMP/err" || CODE=$?
    OUT=$(cat "$E2E_TMP/out")
}

start_timer "2026-12-15 10:00:00"
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2
click "$TIMER_WINDOW" 299 84 # U
QUORP_WINDOW=$(wait_window "Удаление ZULTimer")

for command in --stop --toggle --start --status; do
    varoz "$command"
    check "varoz $command while the uninstaller asks is refused with exit code 1 (got $CODE)" \
        test "$CODE" = 1
    check "saying why: $(cat "$E2E_TMP/err")" \
        grep -q "the uninstaller is running: nothing was done" "$E2E_TMP/err"
done
check "the timer shows no box for them" test -z "$(xdotool search --onlyvisible --name '^VAROZ$' 2>/dev/null || true)"

click "$QUORP_WINDOW" 136 76 # < НЕТ
for _ in $(seq 50); do kill -0 "$(xdotool getwindowpid "$QUORP_WINDOW" 2>/dev/null || echo 0)" 2>/dev/null || break; sleep 0.1; done
sleep 1.5
varoz --status
check "after \"< НЕТ\" the session still runs, none recorded: $OUT" \
    grep -Eq '^running .* sessions 0$' "$E2E_TMP/out"
check "the day history has no session" test "$(line mhf.his 0)" = 0
varoz --stop
check "a command after the uninstaller is carried out" test "$CODE" = 0
check "once: the day history has one session" test "$(line mhf.his 0)" = 1
varoz --status
check "and the timer has stopped: $OUT" grep -Eq '^stopped .* sessions 1$' "$E2E_TMP/out"
