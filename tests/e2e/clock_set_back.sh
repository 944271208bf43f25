#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The computer's clock set during a session is neither work nor sleep. The timer's wall clock
# comes from a file that the test rewrites, as setting the clock would move it, while its
# monotonic clock and its clock since boot run on undisturbed. A session during which the clock
# is set back three hours, and one during which it is set three hours forward and back again,
# each record the seconds that passed, not hours; the clock shows the time of day set; and with
# no login manager to say when the computer sleeps, no "Компьютер спал" is offered for the jump
# (the test's session bus is watched with dbus-monitor).
. "$(dirname "$0")/lib.sh"
e2e_setup
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/varoz-no-system-bus

CLOCK_FILE="$E2E_TMP/clock"
# set_clock "YYYY-MM-DD HH:MM:SS": the timer's wall clock goes on from that moment.
set_clock() { echo "@$1" >"$CLOCK_FILE.new" && mv "$CLOCK_FILE.new" "$CLOCK_FILE"; }

now() { date +%s.%N; }
session_seconds() { python3 -c "print(round($2 - $1))"; }
clock_text() { caption "$(timer_window)" | sed -n 's/.*\* \([0-9:]*\) \* $/\1/p'; }

dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'" \
    >"$E2E_TMP/notifications.txt" 2>&1 &
# It ends with the test's bus, if not before.
monitor=$!
sleep 0.5

set_clock "2026-12-15 10:00:00"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
    FAKETIME_TIMESTAMP_FILE="$CLOCK_FILE" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")

# session NAME CLOCK-SETTING...: a session of about nine seconds, the clock set to each moment
# given in turn, three seconds apart; the clock text after the last setting starts with the
# last moment's hour.
session() {
    local name=$1 count
    shift
    count=$(($(line mhf.his 0) + 1))
    local started_from started_to stopped_from stopped_to moment
    started_from=$(now)
    click "$(timer_window)" 80 68 # Start
    started_to=$(now)
    for moment in "$@"; do
        sleep 3
        set_clock "$moment"
    done
    sleep 3
    local hour=${moment#* }
    hour=$((10#${hour%%:*}))
    check "$name: the clock shows the time of day set ($(clock_text))" \
        grep -q "^$hour:" <<<"$(clock_text)"
    stopped_from=$(now)
    click "$(timer_window)" 80 68 # Stop
    stopped_to=$(now)
    check "$name: Stop records the session" test "$(line mhf.his 0)" = "$count"
    local before=0 recorded
    [ "$count" -gt 1 ] && before=$(seconds_of "$(line mhf.his $((count - 1)))")
    recorded=$(($(seconds_of "$(line mhf.his "$count")") - before))
    check "$name: as long as it really was, about $(session_seconds "$started_from" "$stopped_to") seconds, not hours ($recorded s)" \
        test "$recorded" -ge $(($(session_seconds "$started_to" "$stopped_from") - 2)) \
        -a "$recorded" -le $(($(session_seconds "$started_from" "$stopped_to") + 1))
}

session "set back" "2026-12-15 07:00:03"
sleep 1.5
session "set forward and back" "2026-12-15 10:00:20" "2026-12-15 07:00:23"
screenshot clock-set-back "$(timer_window)"

sleep 1
kill "$monitor"
wait "$monitor" 2>/dev/null || true
check "no sleep was offered for the clock's jumps" \
    bash -c '! grep -q "Компьютер спал" "$1"' _ "$E2E_TMP/notifications.txt"
close_window "$(timer_window)"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer ends with exit code 0" test "$EXIT_CODE" = 0
