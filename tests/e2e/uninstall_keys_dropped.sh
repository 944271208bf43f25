#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# While "U" waits for the uninstaller the timer's window still paints: the uninstaller's dialog
# moved over it and away leaves it as it was. Keys and clicks given to it meanwhile are dropped,
# never carried out after it: Tab and Return (which would reach Stop), a click on Stop and Alt+F4
# during the question leave the session running after "< НЕТ", and the clock, which stood still
# meanwhile, ticks again.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_timer "2026-12-15 10:00:00"
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2
click "$TIMER_WINDOW" 299 84 # U
QUORP_WINDOW=$(wait_window "Удаление ZULTimer")
frozen=$(caption "$TIMER_WINDOW")

mkdir -p "$E2E_ARTEFACTS"
before="$E2E_TMP/before.png"
after="$E2E_ARTEFACTS/uninstaller-moved-away.png"
import -window "$TIMER_WINDOW" "$before"
eval "$(xdotool getwindowgeometry --shell "$QUORP_WINDOW")"
xdotool windowmove --sync "$QUORP_WINDOW" 0 0
sleep 0.5
xdotool windowmove --sync "$QUORP_WINDOW" "$X" "$Y"
sleep 0.5
import -window "$TIMER_WINDOW" "$after"
differing=$(compare -metric AE "$before" "$after" /dev/null 2>&1 || true)
check "the timer's window painted itself again under the dialog ($differing pixels differ)" \
    test "$differing" = 0

xdotool windowactivate --sync "$TIMER_WINDOW" 2>/dev/null || true
xdotool key --clearmodifiers Tab Return Tab space
click "$TIMER_WINDOW" 80 68 # Stop
xdotool key --clearmodifiers alt+F4
sleep 1.5
check "the clock stands still while the uninstaller asks" test "$(caption "$TIMER_WINDOW")" = "$frozen"
check "the timer is still there" kill -0 "$E2E_TIMER_PID"

xdotool windowactivate --sync "$QUORP_WINDOW" 2>/dev/null || true
click "$QUORP_WINDOW" 136 76 # < НЕТ
sleep 2.5
check "after \"< НЕТ\" the clock ticks again" test "$(caption "$TIMER_WINDOW")" != "$frozen"
check "the timer runs on" kill -0 "$E2E_TIMER_PID"
check "nothing typed or clicked meanwhile was carried out: no session recorded" \
    test "$(line mhf.his 0)" = 0
check "the main window is still open" test -n "$(timer_window)"
click "$(timer_window)" 80 68 # Stop: the session ran all along
check "the session that ran through the wait is recorded once ($(line mhf.his 1))" \
    test "$(line mhf.his 0)" = 1
