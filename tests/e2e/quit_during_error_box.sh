#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A quit request that comes while a standard error box is open (a Stop that could not save) ends
# the timer at once, the box with it, and saves nothing, as a quit request does.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_timer "2026-12-15 10:00:00"
settings=$(cat "$FOLDER/mofft.opt")
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.5
rm "$FOLDER/mhf.his"
mkdir "$FOLDER/mhf.his"
click "$TIMER_WINDOW" 80 68 # Stop, which cannot save
BOX=$(wait_window "^VAROZ$")
screenshot stop-error-box "$BOX"
"$E2E_BUILD/tests/unit/EndpointTarget" post VAROZ ||
    fail "the timer took no quit request while its box was open"
wait_exit "$E2E_TIMER_PID"
check "the quit request ends the timer with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "its error box is gone" test -z "$(xdotool search --onlyvisible --name '^VAROZ$' 2>/dev/null || true)"
check "nothing was saved on the way out" test -d "$FOLDER/mhf.his" -a "$(cat "$FOLDER/mofft.opt")" = "$settings"
