#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start and Stop a fraction of a second apart record a session of that length, not the break
# before it: a double click on Start (Stop appears where Start was) a few seconds after the
# start-up, while the elapsed text shows the time since midnight, records 0:00:00 or 0:00:01;
# each `varoz --start; varoz --stop` run right after each other, a few seconds after the last
# Stop, while the elapsed text shows the break, records no more than the commands took.
. "$(dirname "$0")/lib.sh"
e2e_setup

varoz() { # varoz OPTION...: runs the command line at the test's day.
    (at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" "$@") >/dev/null 2>&1
}
# session N: the length of session N in seconds, from the day history's totals.
session() {
    local before=0
    [ "$1" -gt 1 ] && before=$(seconds_of "$(line mhf.his $(($1 - 1)))")
    echo $(($(seconds_of "$(line mhf.his "$1")") - before))
}

start_timer "2026-12-15 10:00:00"
sleep 3
xdotool mousemove --window "$TIMER_WINDOW" 80 68 click --repeat 2 --delay 120 1
sleep 0.5
screenshot double-click "$TIMER_WINDOW"
check "the double click recorded one session" test "$(line mhf.his 0)" = 1
check "of no more than a second, not the time since midnight ($(line mhf.his 1))" \
    test "$(session 1)" -le 1

# Each command is a program of its own, which takes a moment to start (longer in a sanitizer
# build): the session is at most as long as the two took, and a second for the start time's.
for run in 2 3 4; do
    sleep 5
    from=$(date +%s.%N)
    varoz --start
    varoz --stop
    took=$(python3 -c "import math; print(math.ceil($(date +%s.%N) - $from))")
    check "--start then --stop recorded session $run" test "$(line mhf.his 0)" = "$run"
    # Before, the 5 s break was recorded: caught whenever the commands took less than 4 s, as
    # they do but on a machine so loaded that the test cannot tell the two apart.
    check "of no more than the $took s they took and a second, not the 5 s break before it ($(line mhf.his "$run"))" \
        test "$(session "$run")" -le $((took + 1))
done
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer ends with exit code 0" test "$EXIT_CODE" = 0
check "the close records no further session" test "$(line mhf.his 0)" = 4
