#!/usr/bin/env bash
# The change to summer time during a session is no sleep. The timer runs in the time zone
# Europe/Berlin from 1:59:45 on 29.03.2026, where the clock goes from 1:59:59 to 3:00:00, a
# session running, and no login manager to say when the computer sleeps, so that the clock is
# its only way of noticing one. No "Компьютер спал" notification is sent (the test's session bus
# is watched with dbus-monitor); the work period's reminder, due after the change, is: the timer
# ticked through the change and its notifications reach the bus.
. "$(dirname "$0")/lib.sh"
e2e_setup
export TZ=Europe/Berlin
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/varoz-no-system-bus
# Stored today, work period 1:05:20: its first reminder comes at the elapsed time 1:00:20, which
# the local time of day reaches a few seconds after the change.
{
    printf '%s\r\n' opt 1:05:20 0:15:00 29.03.2026 8:00:00 13:00:00 19:00:00
    for _ in $(seq 17); do printf '\r\n'; done
} >"$FOLDER/mofft.opt"

dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'" \
    >"$E2E_TMP/notifications.txt" 2>&1 &
# It ends with the test's bus, if not before.
monitor=$!
sleep 0.5

start_timer "2026-03-29 01:59:45"
click "$TIMER_WINDOW" 80 68 # Start
after_change=$(seconds_of 3:00:12)
# The reminder brings the window to the front, which replaces its X window: it is looked up
# again each time.
for _ in $(seq 60); do
    now=$(caption_time "$(timer_window)" 2>/dev/null) || now=0
    [ "$now" -ge "$after_change" ] && [ "$now" -lt "$(seconds_of 4:00:00)" ] && break
    sleep 0.5
done
screenshot summer-time
check "the clock went over to summer time ($(caption "$(timer_window)"))" \
    test "$(caption_time "$(timer_window)")" -ge "$after_change"
sleep 1
kill "$monitor"
wait "$monitor" 2>/dev/null || true

check "the reminder after the change reached the session bus" \
    grep -q 'string "Рабочий период закончится через 5 минут"' "$E2E_TMP/notifications.txt"
check "no sleep was offered" bash -c '! grep -q "Компьютер спал" "$1"' _ "$E2E_TMP/notifications.txt"
close_window "$(timer_window)"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer ends with exit code 0" test "$EXIT_CODE" = 0
