#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The uninstaller run while the timer's close box is open, the close having failed to save (no
# room left on the disk): its quit request ends the timer at once, the box with it, and nothing
# is written back into the emptied folder.
. "$(dirname "$0")/lib.sh"
e2e_setup
# A full disk gives a failed write, not a signal.
trap '' XFSZ

start_timer "2026-12-15 10:00:00"
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2
prlimit --pid "$E2E_TIMER_PID" --fsize=0:unlimited
close_window "$TIMER_WINDOW"
box=$(wait_window "^VAROZ$")
screenshot failed-close-box "$box"
sleep 0.5
check "the close that cannot save keeps the timer running" kill -0 "$E2E_TIMER_PID"

start_uninstaller "2026-12-15 10:00:10"
click "$QUORP_WINDOW" 296 76 # ДА >
wait_exit "$E2E_TIMER_PID"
check "the quit request ends the timer with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "its close box is gone" test -z "$(xdotool search --onlyvisible --name '^VAROZ$' 2>/dev/null || true)"
sleep 6.5
check "the eighteen files are removed" test "$(count_installed)" = 0
sleep 2
check "and none is written back" test ! -e "$FOLDER/mhf.his" -a ! -e "$FOLDER/mofft.opt"
close_window "$QUORP_WINDOW"
wait_exit "$E2E_QUORP_PID"
check "the uninstaller ends with exit code 0" test "$EXIT_CODE" = 0
