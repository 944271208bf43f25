#!/usr/bin/env bash
# A sound file that cannot be opened stops the timer at start-up: one "Application Error" box,
# exit code 1, and no data file read or written.
. "$(dirname "$0")/lib.sh"
e2e_setup

rm "$FOLDER/gd.wav"
before=$(cd "$FOLDER" && sha256sum mhf.his mhfai.his mofft.opt mcfft.his && ls -l --time-style=full-iso mhf.his mhfai.his mofft.opt)
at "2026-12-15 09:15:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
box=$(wait_window "Application Error")
screenshot application-error "$box"
check "no timer window opened" test -z "$(xdotool search --onlyvisible --name 'TIMER___|ZUL VAROZ' 2>/dev/null || true)"
xdotool windowactivate --sync "$box" key --clearmodifiers Return
wait_exit "$E2E_TIMER_PID"
check "the timer ends with exit code 1" test "$EXIT_CODE" = 1
after=$(cd "$FOLDER" && sha256sum mhf.his mhfai.his mofft.opt mcfft.his && ls -l --time-style=full-iso mhf.his mhfai.his mofft.opt)
check "every data file is untouched" test "$before" = "$after"
