#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A start while the running timer is closing, its close box open (a day history kept for repair
# at close): the start does not ask the closing timer to come forward and end in silence. It
# waits for the closing timer to end and then runs; when the box stays open past its wait, it
# says in its own box that the timer is closing and what to do, and ends. When the close fails
# instead (the day history cannot be saved) and the timer runs on, the waiting start brings it
# forward as any second start does.
. "$(dirname "$0")/lib.sh"
e2e_setup

timer_windows() { xdotool search --onlyvisible --name "ZUL VAROZ|TIMER___" 2>/dev/null || true; }
# box_of PID: the id of the visible box titled "VAROZ" of that process, empty when none.
box_of() { { xdotool search --all --onlyvisible --pid "$1" --name "^VAROZ$" 2>/dev/null || true; } | head -1; }
wait_box_of() { # wait_box_of PID: waits up to 15 s for it
    local id
    for _ in $(seq 150); do id=$(box_of "$1"); [ -n "$id" ] && { echo "$id"; return 0; }; sleep 0.1; done
    fail "no box of process $1"
}
answer() { xdotool windowactivate --sync "$1" key --clearmodifiers Return; }

# close_with_box: a timer on a day history whose count is no number, its start-up box answered,
# then closed: its close box names the recovery file and stays open.
close_with_box() {
    { printf 'x\r\n'; for _ in $(seq 215); do printf '\r\n'; done; } >"$FOLDER/mhf.his"
    at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
    E2E_TIMER_PID=$!
    answer "$(wait_box_of "$E2E_TIMER_PID")"
    TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
    close_window "$TIMER_WINDOW"
    CLOSE_BOX=$(wait_box_of "$E2E_TIMER_PID")
}

# The box answered within the wait: the second start runs.
close_with_box
screenshot close-box "$CLOSE_BOX"
at "2026-12-15 10:00:05" "$FOLDER/VAROZ.exe" >"$E2E_TMP/second.log" 2>&1 &
second=$!
sleep 3
check "the second start waits while the close box is open" kill -0 "$second"
check "without a window of its own" test -z "$(xdotool search --onlyvisible --pid "$second" 2>/dev/null || true)"
answer "$CLOSE_BOX"
wait_exit "$E2E_TIMER_PID"
check "the closing timer ends with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=$second
check "the second start runs: its start-up box" test -n "$(wait_box_of "$second")"
answer "$(box_of "$second")"
window=$(wait_window "ZUL VAROZ|TIMER___")
check "and its main window" test "$(xdotool getwindowpid "$window")" = "$second"
check "one timer window" test "$(timer_windows | wc -l)" = 1
screenshot second-start-runs "$window"
close_window "$window"
answer "$(wait_box_of "$second")"
wait_exit "$second"
check "the second timer closes with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=

# The box left open past the wait: the second start says so in its box and ends.
close_with_box
at "2026-12-15 10:01:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/second.log" 2>&1 &
second=$!
sleep 9
check "the second start still waits after nine seconds" kill -0 "$second"
notice=$(wait_box_of "$second")
screenshot closing-notice "$notice"
check "then it shows a box of its own" test -n "$notice"
check "and no main window" \
    test -z "$(xdotool search --all --onlyvisible --pid "$second" --name "ZUL VAROZ|TIMER___" 2>/dev/null || true)"
answer "$notice"
wait_exit "$second"
check "the second start ends with exit code 0 once it is answered" test "$EXIT_CODE" = 0
check "the closing timer is still there, its box open" test -n "$(box_of "$E2E_TIMER_PID")"
answer "$CLOSE_BOX"
wait_exit "$E2E_TIMER_PID"
check "and ends with its close, with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "the day history is kept as it was" test "$(line mhf.his 0)" = x

# A close that cannot save (the day history made a folder) keeps the timer running: the start
# that waits meanwhile brings it forward once the box is answered, with no box of its own.
fresh_day_history
start_timer "2026-12-15 10:02:00"
rm "$FOLDER/mhf.his"
mkdir "$FOLDER/mhf.his"
close_window "$TIMER_WINDOW"
CLOSE_BOX=$(wait_box_of "$E2E_TIMER_PID")
screenshot failed-close-box "$CLOSE_BOX"
at "2026-12-15 10:02:05" "$FOLDER/VAROZ.exe" >"$E2E_TMP/second.log" 2>&1 &
second=$!
sleep 2
check "the second start waits while the box of the failing close is open" kill -0 "$second"
answer "$CLOSE_BOX"
for _ in $(seq 30); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
check "once the close has failed, the second start ends within three seconds" \
    bash -c "! kill -0 $second 2>/dev/null"
wait_exit "$second"
check "with exit code 0" test "$EXIT_CODE" = 0
check "and no box or window of its own" test ! -s "$E2E_TMP/second.log"
check "the timer runs on" kill -0 "$E2E_TIMER_PID"
check "one timer window" test "$(timer_windows | wc -l)" = 1
for _ in $(seq 50); do [ "$(xdotool getactivewindow)" = "$TIMER_WINDOW" ] && break; sleep 0.1; done
check "the running timer's window is the active one" test "$(xdotool getactivewindow)" = "$TIMER_WINDOW"
rmdir "$FOLDER/mhf.his"
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
check "the timer then closes with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "saving the day history" test -f "$FOLDER/mhf.his"
