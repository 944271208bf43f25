#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A session over midnight whose tick at 23:59:59 never came counts no further than the end of
# its day. The timer is stopped (SIGSTOP) a few seconds into a session that began shortly
# before midnight and goes on (SIGCONT) after it, as a computer asleep over midnight or a dialog
# blocking the timer would leave it: its first tick past midnight is the end of the day, with
# its notification "Конец дня" on the test's session bus (dbus-monitor watches it); the clock
# and the elapsed text stand still from then on; and Stop records the session up to 23:59:59,
# a few seconds, not a day.
. "$(dirname "$0")/lib.sh"
e2e_setup

status() { # the elapsed text --status prints
    (at "2026-12-16 00:00:00" "$FOLDER/VAROZ.exe" --status) 2>/dev/null | awk '{print $2}'
}

dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'" \
    >"$E2E_TMP/notifications.txt" 2>&1 &
# It ends with the test's bus, if not before.
monitor=$!
sleep 0.5

start_timer "2026-12-15 23:59:40"
click "$TIMER_WINDOW" 80 68 # Start
sleep 2
kill -STOP "$E2E_TIMER_PID"
# Midnight passes.
sleep 19
kill -CONT "$E2E_TIMER_PID"
sleep 2
screenshot midnight-missed
elapsed=$(status)
check "the session stands at its length at the end of the day ($elapsed)" \
    grep -Eq '^0:00:[0-5][0-9]$' <<<"$elapsed"
clock=$(caption "$(timer_window)")
sleep 2
check "the clock stands still ($clock)" test "$(caption "$(timer_window)")" = "$clock"
check "and so does the elapsed text" test "$(status)" = "$elapsed"
check "the end of the day reached the session bus" \
    grep -q 'string "Конец дня"' "$E2E_TMP/notifications.txt"

click "$(timer_window)" 80 68 # Stop
check "Stop records the session" test "$(line mhf.his 0)" = 1
check "up to the end of its day ($(line mhf.his 1))" test "$(line mhf.his 1)" = "$elapsed"
kill "$monitor"
wait "$monitor" 2>/dev/null || true
close_window "$(timer_window)"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer ends with exit code 0" test "$EXIT_CODE" = 0
