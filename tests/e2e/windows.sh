#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each window as the user sees it: a screenshot of the four windows of the timer and of the
# uninstaller (kept as test artefacts), and their frames where the layout puts them: the outer
# top-left corner and the client size. The information window opens centred, then where it was
# left; a window shown again while open stays where it is.
. "$(dirname "$0")/lib.sh"
e2e_setup

expect_geometry() { # expect_geometry NAME WINDOW "LEFT TOP WIDTH HEIGHT"
    check "$1 frame at $3 ($(outer_geometry "$2"))" test "$(outer_geometry "$2")" = "$3"
}

start_timer "2026-12-15 09:15:00"
sleep 1.2
screenshot main-window "$TIMER_WINDOW"
expect_geometry "the main window" "$TIMER_WINDOW" "-1 -1 344 123"

click "$TIMER_WINDOW" 328 40 # O
settings=$(wait_window "Н а с т р о й к и")
screenshot settings-window "$settings"
expect_geometry "the settings window" "$settings" "22 28 306 177"

click "$TIMER_WINDOW" 180 6 # История:
history=$(wait_window "И с т о р и я")
screenshot history-window "$history"
expect_geometry "the history window" "$history" "-1 0 192 388"

click "$TIMER_WINDOW" 324 84 # ?
info=$(wait_window "ZUL Information Window")
sleep 0.3
screenshot information-window "$info"
read -r left top width height <<<"$(outer_geometry "$info")"
screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
centre_x=$((left + width / 2)) centre_y=$((top + height / 2))
check "the information window is ${width}x${height}" test "$width $height" = "441 352"
check "the information window opens centred ($centre_x, $centre_y on $screen)" \
    test $((centre_x - ${screen%x*} / 2)) -ge -25 -a $((centre_x - ${screen%x*} / 2)) -le 25 \
    -a $((centre_y - ${screen#*x} / 2)) -ge -25 -a $((centre_y - ${screen#*x} / 2)) -le 25

# Moved by the user, closed, and opened again: where it was left.
xdotool windowmove "$info" 600 300
sleep 0.3
moved=$(outer_geometry "$info")
close_window "$info"
sleep 0.3
click "$TIMER_WINDOW" 324 84
info=$(wait_window "ZUL Information Window")
sleep 0.3
check "the information window reopens where it was left" test "$(outer_geometry "$info")" = "$moved"

# The settings window shown again while open is neither moved nor raised.
xdotool windowmove "$settings" 100 300
sleep 0.3
before=$(outer_geometry "$settings")
click "$TIMER_WINDOW" 328 40
check "a second \"O\" leaves the settings window where it is" test "$(outer_geometry "$settings")" = "$before"
screenshot all-windows

click "$TIMER_WINDOW" 299 84 # U
quorp=$(wait_window "Удаление ZULTimer")
sleep 0.3
screenshot uninstaller "$quorp"
expect_geometry "the uninstaller" "$quorp" "314 276 424 126"
check "the uninstaller's caption is its own" test "$(caption "$quorp")" = "Удаление ZULTimer"
close_window "$quorp"
sleep 1
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer closes with exit code 0" test "$EXIT_CODE" = 0
