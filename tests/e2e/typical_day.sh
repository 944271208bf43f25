#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A working day as a person lives it, with the clock running twenty times faster: start-up in
# the morning (the morning greeting reaches the sound output), Start, the three reminders of a
# three-minute work period (each brings the window to the front and keeps it above the others
# until the mouse moves over it), Stop, a change of the settings with the access password, and
# close: the files hold what was recorded.
. "$(dirname "$0")/lib.sh"
e2e_setup
sed -i '2s/.*/0:03:00\r/' "$FOLDER/mofft.opt" # work period

export VAROZ_SOUND_OUTPUT="$E2E_TMP/output.raw"
start_timer "2026-12-15 09:15:00 x20"
sleep 1.5
check "the morning greeting reaches the sound output" \
    test "$(tr -d '\0' <"$VAROZ_SOUND_OUTPUT" | wc -c)" -gt 1000
click "$TIMER_WINDOW" 80 68 # Start
started=$(caption_time "$(timer_window)")
# A point of the window's free area on the screen: the window stays in the top-left corner.
read -r left top _ <<<"$(outer_geometry "$TIMER_WINDOW")"
free_x=$((left + 1 + 150)) free_y=$((top + 20 + 70))

# The reminders come at the elapsed times 0:02:00, 0:03:00 and 0:08:00.
reminders=()
deadline=$((SECONDS + 40))
while [ ${#reminders[@]} -lt 3 ] && [ $SECONDS -lt $deadline ]; do
    window=$(timer_window)
    if [ -n "$window" ] && stays_on_top "$window"; then
        now=$(caption_time "$window" 2>/dev/null) || continue
        elapsed=$((now - started))
        reminders+=("$elapsed")
        echo "reminder at about $elapsed s"
        [ ${#reminders[@]} -eq 1 ] && screenshot reminder
        # The mouse over the window's free area lets other windows cover it again: like a
        # person, move it until the window lets go.
        for _ in $(seq 60); do
            xdotool mousemove "$free_x" "$free_y" mousemove $((free_x + 2)) $((free_y + 2))
            sleep 0.05
            window=$(timer_window)
            [ -n "$window" ] && ! stays_on_top "$window" && break
        done
        check "the mouse releases the window" \
            test -n "$window" -a -z "$(xprop -id "$window" _NET_WM_STATE | grep ABOVE || true)"
    fi
    sleep 0.05
done
near() { [ $(($1 - $2)) -ge -12 ] && [ $(($1 - $2)) -le 12 ]; }
check "three reminders came (${reminders[*]})" test ${#reminders[@]} -eq 3
check "the first at 0:02:00" near "${reminders[0]}" 120
check "the second at 0:03:00" near "${reminders[1]}" 180
check "the third at 0:08:00" near "${reminders[2]}" 480

click "$(timer_window)" 80 68 # Stop
check "Stop records the session" test "$(line mhf.his 0)" = 1
session=$(seconds_of "$(line mhf.his 1)")
check "the session lasted a little over eight minutes ($(line mhf.his 1))" \
    test "$session" -ge 480 -a "$session" -le 560

# Settings: a wrong password changes nothing, the right one saves; the file gets them at close.
change_work_period() { # change_work_period PASSWORD PERIOD
    local window settings
    window=$(timer_window)
    click "$window" 328 40 # O
    settings=$(wait_window "Н а с т р о й к и")
    click "$settings" 80 34 # the password box
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    click "$settings" 80 74 # work period
    xdotool key ctrl+a
    xdotool type --delay 20 "$2"
    click "$settings" 229 28 # Сохранить
    check "the settings window hides on save" \
        test -z "$(xdotool search --onlyvisible --name 'Н а с т р о й к и' || true)"
    close_window "$window"
    wait_exit "$E2E_TIMER_PID"
    E2E_TIMER_PID=
    check "close ends the timer with exit code 0" test "$EXIT_CODE" = 0
}
change_work_period wrong 0:30:00
check "a wrong password changes nothing" test "$(line mofft.opt 1)" = 0:03:00
check "the day history holds the session" test "$(seconds_of "$(line mhf.his 1)")" = "$session"
start_timer "2026-12-15 10:00:00"
change_work_period "$E2E_PASSWORD" 0:45:00
check "the right password saves the new work period" test "$(line mofft.opt 1)" = 0:45:00
check "and keeps the break" test "$(line mofft.opt 2)" = 0:15:00
check "the password is nowhere in the installation in clear" \
    bash -c "! grep -rq '$E2E_PASSWORD' '$FOLDER'"
