#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed timer killed with SIGKILL right after a Stop click, several times: the day
# history is always whole (its line count unchanged, line 0 a count that is the old one or one
# more, and that line a time), at most one temporary file is left, and a restart goes on from it.
. "$(dirname "$0")/lib.sh"
e2e_setup
ROUNDS=6

# A first day closed normally, so that the stored date is today and Start makes no rollover.
start_timer "2026-12-15 09:00:00"
click "$TIMER_WINDOW" 80 68
sleep 1.2 # Stop adds the elapsed time that a tick has shown
click "$TIMER_WINDOW" 80 68
xdotool windowactivate --sync "$TIMER_WINDOW" key --clearmodifiers alt+F4
wait_exit "$E2E_TIMER_PID"
check "the first day is saved" test "$(line mhf.his 0)" = 1
breaks=$(tr -cd '\n' <"$FOLDER/mhf.his" | wc -c)

count=1
for round in $(seq "$ROUNDS"); do
    start_timer "2026-12-15 1$round:00:00"
    click "$TIMER_WINDOW" 80 68 # Start
    sleep 1.2
    xdotool mousemove --window "$TIMER_WINDOW" 80 68 click 1 # Stop
    sleep "0.0$((RANDOM % 10))"
    kill -9 "$E2E_TIMER_PID"
    wait_exit "$E2E_TIMER_PID"
    check "round $round: the timer was killed" test "$EXIT_CODE" = 137
    now=$(line mhf.his 0)
    check "round $round: line 0 is the old count or one more ($count, then $now)" \
        test "$now" = "$count" -o "$now" = "$((count + 1))"
    check "round $round: line $now is a total ($(line mhf.his "$now"))" \
        grep -qE '^[0-9]+:[0-5][0-9]:[0-5][0-9]$' <<<"$(line mhf.his "$now")"
    check "round $round: the file has all its lines" \
        test "$(tr -cd '\n' <"$FOLDER/mhf.his" | wc -c)" = "$breaks"
    check "round $round: at most one temporary file is left" \
        test "$(find "$FOLDER" -name '.mhf.his.*' | wc -l)" -le 1
    [ "$now" != "$count" ] && echo "round $round: killed after the save" ||
        echo "round $round: killed before the save"
    count=$now
done

# A restart reads the history and records the next session after it; the close saves both.
start_timer "2026-12-15 18:00:00"
click "$TIMER_WINDOW" 80 68
sleep 1.2
click "$TIMER_WINDOW" 80 68
check "the next session follows the last one saved" test "$(line mhf.his 0)" = "$((count + 1))"
check "the save removed what a killed save left" \
    test "$(find "$FOLDER" -name '.mhf.his.*' | wc -l)" = 0
xdotool windowactivate --sync "$TIMER_WINDOW" key --clearmodifiers alt+F4
wait_exit "$E2E_TIMER_PID"
check "the timer closes with exit code 0" test "$EXIT_CODE" = 0
