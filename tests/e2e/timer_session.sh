#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A working morning: start-up, Start, Stop, close; a restart on the same day goes on from the
# saved total; a restart on a later day closes the day into the all-time history.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_timer "2026-12-15 09:15:00"
screenshot timer-start "$TIMER_WINDOW"
click "$TIMER_WINDOW" 80 68 # Start
sleep 3.2
click "$TIMER_WINDOW" 80 68 # Stop
check "Stop saves one session" test "$(line mhf.his 0)" = 1
first=$(line mhf.his 1)
check "the session lasted about three seconds ($first)" grep -qE '^0:00:0[2-4]$' <<<"$first"
xdotool windowactivate --sync "$TIMER_WINDOW" key --clearmodifiers alt+F4
wait_exit "$E2E_TIMER_PID"
check "close ends the timer with exit code 0" test "$EXIT_CODE" = 0
check "close saves the settings" test "$(line mofft.opt 1)" = 1:00:00

# Same day: the next session adds to the restored total.
start_timer "2026-12-15 10:00:00"
click "$TIMER_WINDOW" 80 68
sleep 2.2
click "$TIMER_WINDOW" 80 68
check "the second session is recorded after the first" test "$(line mhf.his 0)" = 2
second=$(line mhf.his 2)
check "the total goes on from the restored one ($first, then $second)" \
    test "$(date -d "1970-01-01 $second UTC" +%s)" -gt "$(date -d "1970-01-01 $first UTC" +%s)"
xdotool windowactivate --sync "$TIMER_WINDOW" key --clearmodifiers alt+F4
wait_exit "$E2E_TIMER_PID"

# The next day: the first Start makes the day rollover.
start_timer "2026-12-16 09:00:00"
click "$TIMER_WINDOW" 80 68
sleep 0.5
check "the closed day is the first all-time entry" \
    test "$(line mhfai.his 1)" = "15.12.2026  -  $second"
check "the all-time count is 1" test "$(line mhfai.his 0)" = 1
check "the day history starts afresh" test "$(line mhf.his 1)" = ""
kill -TERM "$E2E_TIMER_PID"
wait_exit "$E2E_TIMER_PID"
check "the end of the session ends the timer with exit code 0" test "$EXIT_CODE" = 0
check "the end of the session records the running session" test "$(line mhf.his 0)" = 1
check "and saves the new stored date" test "$(line mofft.opt 3)" = 16.12.2026
