#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Thirty commands that fail, one after another: each answers its caller with the message and exit
# code 1, and the timer shows at most one box for them at a time; once that box is closed, the
# next failure shows one again.
. "$(dirname "$0")/lib.sh"
e2e_setup

varoz() { # varoz OPTION...: runs the command line at the test's day; exit code in CODE.
    CODE=0
    (at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" "$@") >"$E2E_TMP/out" 2>"$E2E_TMP/err" || CODE=$?
}
boxes() { { xdotool search --onlyvisible --name '^VAROZ$' 2>/dev/null || true; } | wc -l; }

start_timer "2026-12-15 10:00:00"
# The day history cannot be saved: every Stop fails; a Start before each makes sure a session
# runs.
rm -f "$FOLDER/mhf.his"
mkdir "$FOLDER/mhf.his"
failed=0
for _ in $(seq 30); do
    varoz --start
    varoz --stop
    if [ "$CODE" = 1 ] && [ -s "$E2E_TMP/err" ]; then
        failed=$((failed + 1))
    fi
done
check "all thirty Stops failed with exit code 1 and the message ($failed)" test "$failed" = 30
box=$(wait_window "^VAROZ$")
sleep 0.5
check "the timer shows one box for them, not thirty ($(boxes))" test "$(boxes)" = 1
screenshot command-boxes "$box"
xdotool windowactivate --sync "$box" key --clearmodifiers Return
for _ in $(seq 50); do [ "$(boxes)" = 0 ] && break; sleep 0.1; done
check "closed, no box is left" test "$(boxes)" = 0

varoz --start
varoz --stop
check "a later failure is told again" test "$CODE" = 1
wait_window "^VAROZ$" >/dev/null
check "in one box" test "$(boxes)" = 1
