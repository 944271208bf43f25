#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "U" runs the uninstaller and the timer waits for it, its clock standing still. After "< НЕТ"
# the timer comes back with its session still running; a kill -TERM during the question is taken
# once the uninstaller has ended, and saves the session; after "ДА >" the timer ends as soon as
# the uninstaller ends, before any further tick and without saving.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_timer "2026-12-15 10:00:00"
click "$TIMER_WINDOW" 80 68 # Start
click "$TIMER_WINDOW" 299 84 # U
QUORP_WINDOW=$(wait_window "Удаление ZULTimer")
frozen=$(caption "$TIMER_WINDOW")
sleep 2.5
check "the clock stands still while the uninstaller runs" test "$(caption "$TIMER_WINDOW")" = "$frozen"
click "$QUORP_WINDOW" 136 76 # < НЕТ
sleep 2.5
check "after \"< НЕТ\" the timer ticks again" test "$(caption "$TIMER_WINDOW")" != "$frozen"
click "$TIMER_WINDOW" 80 68 # Stop: the session ran all along, the wait included
check "the running session went on through the wait ($(line mhf.his 1))" \
    grep -qE '^0:00:(0[5-9]|[1-5][0-9])$' <<<"$(line mhf.his 1)"

click "$TIMER_WINDOW" 80 68 # Start again
sleep 1.2
click "$TIMER_WINDOW" 299 84 # U
QUORP_WINDOW=$(wait_window "Удаление ZULTimer")
kill -TERM "$E2E_TIMER_PID"
sleep 1
check "a kill -TERM during the question waits for its end" kill -0 "$E2E_TIMER_PID"
check "saving nothing yet" test "$(line mhf.his 0)" = 1
click "$QUORP_WINDOW" 136 76 # < НЕТ
wait_exit "$E2E_TIMER_PID"
check "after \"< НЕТ\" the kill -TERM ends the timer with exit code 0" test "$EXIT_CODE" = 0
check "saving the session that ran through the question ($(line mhf.his 2))" \
    test "$(line mhf.his 0)" = 2
E2E_TIMER_PID=

start_timer "2026-12-15 10:05:00"
click "$TIMER_WINDOW" 80 68 # Start again
click "$TIMER_WINDOW" 299 84 # U
QUORP_WINDOW=$(wait_window "Удаление ZULTimer")
QUORP_PID=$(xdotool getwindowpid "$QUORP_WINDOW")
click "$QUORP_WINDOW" 296 76 # ДА >
sleep 6.5
check "the removal runs while the timer waits" test "$(count_installed)" = 0
check "the timer is still there while the uninstaller runs" kill -0 "$E2E_TIMER_PID"
click "$QUORP_WINDOW" 212 64 # Удалено
wait_exit "$E2E_TIMER_PID"
check "the timer ends right after the uninstaller, with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "the timer saved nothing on the way out" test ! -e "$FOLDER/mhf.his" -a ! -e "$FOLDER/mofft.opt"
check "the uninstaller has ended" bash -c "! kill -0 $QUORP_PID 2>/dev/null"
