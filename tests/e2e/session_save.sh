#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The timer in a desktop session, its session manager speaking XSMP: a checkpoint, and a logout
# that is cancelled, save the day's work so far and the timer and its session go on; a logout that goes through ends
# it with its close, saving; SIGTERM saves and ends it too (timer_session).
. "$(dirname "$0")/lib.sh"
e2e_setup

e2e_session_manager
ticks() { # ticks: whether the caption changes within two seconds
    local before
    before=$(caption "$(timer_window)")
    sleep 2
    test "$(caption "$(timer_window)")" != "$before"
}

start_timer "2026-12-15 10:00:00"
check "the timer joins the session" expect registered
click "$TIMER_WINDOW" 80 68 # Start
sleep 2.2

tell checkpoint
check "the timer saves at a checkpoint" expect saved
checkpointed=$(line mhf.his 1)
check "the running session is saved as it stands ($checkpointed)" test "$(line mhf.his 0)" = 1
check "the timer goes on after the checkpoint" kill -0 "$E2E_TIMER_PID"
check "and ticks" ticks

click "$TIMER_WINDOW" 80 68 # Stop: the session ran on through the checkpoint
check "its Stop records it whole in the same line ($(line mhf.his 1))" \
    test "$(line mhf.his 0)" = 1 -a "$(line mhf.his 1)" != "$checkpointed"
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2
tell logout
check "the timer saves when the session is about to end" expect saved
check "the second session is saved" test "$(line mhf.his 0)" = 2
tell cancel
sleep 1
check "after a cancelled logout the timer goes on" kill -0 "$E2E_TIMER_PID"
check "and ticks" ticks

tell logout
expect saved
tell die
wait_exit "$E2E_TIMER_PID"
check "the end of the session ends the timer with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "and it saved with its close" test "$(line mofft.opt 3)" = 15.12.2026
check "it left the session" expect closed
