#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A session across each change of summer time counts the seconds that passed. The timer runs in
# the time zone Europe/Berlin a few seconds before the change to summer time (28.03.2027, where
# 1:59:59 CET is followed by 3:00:00 CEST) and, started again, before its end (31.10.2027, where
# 2:59:59 CEST is followed by 2:00:00 CET). Each time a session started before the change runs
# about 33 seconds: the clock shows the local time of day after the change; the work period,
# 0:05:20, gives its first reminder 20 seconds into the session, after the change, as a
# notification on the test's session bus; and Stop records the session as long as it really
# was, not an hour more or less. No login manager is there to say when the computer sleeps, so
# that the clocks are the timer's only way of noticing a sleep: no "Компьютер спал"
# notification is sent (the session bus is watched with dbus-monitor).
. "$(dirname "$0")/lib.sh"
e2e_setup
export TZ=Europe/Berlin
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/varoz-no-system-bus

# since_epoch UTC-MOMENT: its seconds since the epoch. A moment in UTC also names the hour the
# end of summer time repeats, which a local time alone cannot tell.
since_epoch() { TZ=UTC date -d "$1" +%s; }

# at_epoch SECONDS PROGRAM...: becomes the program, its clock starting at that moment since the
# epoch and running on in real time.
at_epoch() {
    local offset=$(($1 - $(date +%s)))
    shift
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
        FAKETIME="$(printf '%+d' "$offset")" exec "$@"
}

now() { date +%s.%N; }
# session_seconds FROM TO: the whole seconds between two readings of now, rounded.
session_seconds() { python3 -c "print(round($2 - $1))"; }

dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'" \
    >"$E2E_TMP/notifications.txt" 2>&1 &
# It ends with the test's bus, if not before.
monitor=$!
sleep 0.5

# across_change NAME DATE UTC-START BEFORE AFTER: a session from a few seconds before the change
# at 01:00:00 UTC of the day until 33 seconds after its start; BEFORE and AFTER are the first
# digits of the caption's clock before and after the change.
across_change() {
    local name=$1 date=$2 utc_start=$3 before=$4 after=$5
    {
        printf '%s\r\n' opt 0:05:20 0:15:00 "$date" 8:00:00 13:00:00 19:00:00
        for _ in $(seq 17); do printf '\r\n'; done
    } >"$FOLDER/mofft.opt"
    fresh_day_history
    local seen_before
    seen_before=$(wc -l <"$E2E_TMP/notifications.txt")

    at_epoch "$(since_epoch "$utc_start")" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
    E2E_TIMER_PID=$!
    TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
    sleep 1.2
    local clock_before
    clock_before=$(caption "$(timer_window)" | sed -n 's/.*\* \([0-9:]*\) \* $/\1/p')
    check "$name: the session starts before the change ($clock_before)" \
        grep -q "^$before" <<<"$clock_before"
    local started_from started_to
    started_from=$(now)
    click "$(timer_window)" 80 68 # Start
    started_to=$(now)
    # The reminder brings the window to the front and keeps it on top; it keeps its X window.
    while [ "$(session_seconds "$started_from" "$(now)")" -lt 33 ]; do sleep 0.2; done
    local stopped_from stopped_to
    stopped_from=$(now)
    click "$(timer_window)" 80 68 # Stop
    stopped_to=$(now)
    local clock_after
    clock_after=$(caption "$(timer_window)" | sed -n 's/.*\* \([0-9:]*\) \* $/\1/p')
    screenshot "summer-time-$name"
    check "$name: the clock shows the local time after the change ($clock_after)" \
        grep -q "^$after" <<<"$clock_after"
    check "$name: Stop records the session" test "$(line mhf.his 0)" = 1
    local recorded shortest longest
    recorded=$(seconds_of "$(line mhf.his 1)")
    # The session lies between the end of the Start click and the beginning of the Stop click at
    # the shortest, between their beginning and end at the longest; a second either way for
    # the start time's second and the recorded whole seconds.
    shortest=$(($(session_seconds "$started_to" "$stopped_from") - 2))
    longest=$(($(session_seconds "$started_from" "$stopped_to") + 1))
    check "$name: as long as it really was, about 33 seconds ($(line mhf.his 1))" \
        test "$recorded" -ge "$shortest" -a "$recorded" -le "$longest"
    sleep 0.5
    check "$name: the work period's first reminder reached the session bus after the change" \
        bash -c 'tail -n +"$(($2 + 1))" "$1" | grep -q "string \"Рабочий период закончится через 5 минут\""' \
        _ "$E2E_TMP/notifications.txt" "$seen_before"
    close_window "$(timer_window)"
    wait_exit "$E2E_TIMER_PID"
    E2E_TIMER_PID=
    check "$name: the timer ends with exit code 0" test "$EXIT_CODE" = 0
}

across_change spring 28.03.2027 "2027-03-28 00:59:47" "1:59:" "3:00:"
across_change autumn 31.10.2027 "2027-10-31 00:59:47" "2:59:" "2:00:"

kill "$monitor"
wait "$monitor" 2>/dev/null || true
check "no sleep was offered" bash -c '! grep -q "Компьютер спал" "$1"' _ "$E2E_TMP/notifications.txt"
