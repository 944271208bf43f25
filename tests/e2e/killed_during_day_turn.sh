#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed timer killed at the first Start of a new day, at each point of the closing of
# the stored day: before the all-time history, the day history or the settings is replaced (a
# preloaded library kills it with SIGKILL as it is about to rename that file's new content into
# place), and after the closing and a Stop (kill -9). Each time the files it leaves hold one of the days
# whole, and a restart on the same day shows today's total, closes the stored day at most once
# more, never twice, and records today's session under today.
. "$(dirname "$0")/lib.sh"
e2e_setup
KILLER="$E2E_BUILD/tests/e2e/libvaroz-test-kill-before-replace.so"

status_line() { # status_line MOMENT: what --status prints at that moment
    (at "$1" "$FOLDER/VAROZ.exe" --status) 2>/dev/null || true
}
total_of() { sed -n 's/.* today \([^ ]*\) sessions .*/\1/p' <<<"$1"; }
# entries_of DATE: how many all-time entries close that date.
entries_of() { grep -c "^$1  -  " "$FOLDER/mhfai.his" || true; }
session() { # session: Start, two seconds, Stop
    click "$TIMER_WINDOW" 80 68
    sleep 2.2
    click "$TIMER_WINDOW" 80 68
}

# The first day, closed as usual: its total in the day history, its date stored.
start_timer "2026-12-15 09:00:00"
session
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
check "the first day is saved" test "$(line mhf.his 0) $(line mofft.opt 3)" = "1 15.12.2026"
first_total=$(line mhf.his 1)
entries_before=$(line mhfai.his 0)
saved="$E2E_TMP/first-day"
mkdir -p "$saved"
cp "$FOLDER/mhf.his" "$FOLDER/mhfai.his" "$FOLDER/mofft.opt" "$saved/"
same() { cmp -s "$saved/$1" "$FOLDER/$1"; }

# restart_and_work NAME TOTAL SESSIONS: the restart on the same day shows TOTAL and records a
# session of today after it, SESSIONS in all, then closes; the stored day is closed once, with
# its own total.
restart_and_work() {
    local name=$1 total=$2 sessions=$3 status
    start_timer "2026-12-16 09:10:00"
    status=$(status_line "2026-12-16 09:10:01")
    check "$name: the restart shows today's total ($status)" test "$(total_of "$status")" = "$total"
    session
    close_window "$TIMER_WINDOW"
    wait_exit "$E2E_TIMER_PID"
    E2E_TIMER_PID=
    check "$name: the stored day is closed once" test "$(entries_of 15.12.2026)" = 1
    check "$name: with its own total" \
        grep -qx "15.12.2026  -  $first_total" <(tr -d '\r' <"$FOLDER/mhfai.his")
    check "$name: the all-time history counts it once" \
        test "$(line mhfai.his 0)" = "$((entries_before + 1))"
    check "$name: the settings hold today" test "$(line mofft.opt 3)" = 16.12.2026
    check "$name: the day history holds today's $sessions session(s)" \
        test "$(line mhf.his 0)" = "$sessions"
}

# kill_before FILE: the first Start of 16.12.2026, killed as it is about to replace FILE (the
# clock and the killing library preloaded as lib.sh's at preloads the clock).
kill_before() {
    local inode
    cp "$saved"/* "$FOLDER/"
    inode=$(stat -c %i "$FOLDER/$1")
    (ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        LD_PRELOAD="/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1:$KILLER" \
        FAKETIME="@2026-12-16 09:00:00" FAKETIME_DONT_RESET=1 KILL_BEFORE_REPLACING=$1 \
        exec "$FOLDER/VAROZ.exe") >"$E2E_TMP/timer.log" 2>&1 &
    E2E_TIMER_PID=$!
    TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
    click "$TIMER_WINDOW" 80 68 # Start
    wait_exit "$E2E_TIMER_PID"
    E2E_TIMER_PID=
    check "killed as it was about to replace $1" test "$EXIT_CODE" = 137
    check "$1 was not replaced" test "$(stat -c %i "$FOLDER/$1")" = "$inode"
}

kill_before mhfai.his
check "nothing was replaced" eval 'same mhfai.his && same mhf.his && same mofft.opt'
restart_and_work "before the all-time history" 0:00:00 1

kill_before mhf.his
check "the all-time history has the closed day" test "$(entries_of 15.12.2026)" = 1
check "the day history and the settings are the closed day's" eval 'same mhf.his && same mofft.opt'
restart_and_work "before the day history" 0:00:00 1

kill_before mofft.opt
check "the all-time history has the closed day" test "$(entries_of 15.12.2026)" = 1
check "the day history is the clean one" cmp -s "$FOLDER/mcfft.his" "$FOLDER/mhf.his"
check "the settings are the closed day's" same mofft.opt
restart_and_work "before the settings" 0:00:00 1

# The closing done, a session stopped, then kill -9: today's total is on the disk with its date.
cp "$saved"/* "$FOLDER/"
start_timer "2026-12-16 09:00:00"
session
sleep 0.5
kill -9 "$E2E_TIMER_PID"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer was killed" test "$EXIT_CODE" = 137
check "the settings hold the new day" test "$(line mofft.opt 3)" = 16.12.2026
today=$(line mhf.his 1)
check "the day history holds today's session ($today)" test "$(line mhf.his 0)" = 1
restart_and_work "after a Stop" "$today" 2
