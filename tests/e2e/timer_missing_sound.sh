#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sound file that cannot be opened (missing, or not a recording) stops the timer at start-up:
# one "Application Error" box, exit code 1, and no data file read or written.
. "$(dirname "$0")/lib.sh"
e2e_setup

data_files="mhf.his mhfai.his mofft.opt mcfft.his"
data_state() { (cd "$FOLDER" && sha256sum $data_files && ls -l --time-style=full-iso $data_files); }

fails_to_start() { # fails_to_start SCREENSHOT
    local before box
    before=$(data_state)
    at "2026-12-15 09:15:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
    E2E_TIMER_PID=$!
    box=$(wait_window "Application Error")
    screenshot "$1" "$box"
    check "$1: no timer window opened" \
        test -z "$(xdotool search --onlyvisible --name 'TIMER___|ZUL VAROZ' 2>/dev/null || true)"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    wait_exit "$E2E_TIMER_PID"
    check "$1: the timer ends with exit code 1" test "$EXIT_CODE" = 1
    check "$1: every data file is untouched" test "$before" = "$(data_state)"
}

mv "$FOLDER/gd.wav" "$E2E_TMP/gd.wav"
fails_to_start missing-sound
mv "$E2E_TMP/gd.wav" "$FOLDER/gd.wav"
printf 'not a recording\r\n' >"$FOLDER/s.wav"
fails_to_start broken-sound
