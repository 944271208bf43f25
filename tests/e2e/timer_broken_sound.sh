#!/usr/bin/env bash
# A sound file that is not a recording (text in "s.wav") stops the timer at start-up: one
# "Application Error" box, exit code 1, and every data file untouched.
. "$(dirname "$0")/lib.sh"
e2e_setup

printf 'not a recording\r\n' >"$FOLDER/s.wav"
files="mhf.his mhfai.his mofft.opt mcfft.his"
before=$(cd "$FOLDER" && sha256sum $files && ls -l --time-style=full-iso $files)
at "2026-12-15 09:15:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
box=$(wait_window "Application Error")
screenshot broken-sound "$box"
check "no timer window opened" test -z "$(xdotool search --onlyvisible --name 'TIMER___|ZUL VAROZ' 2>/dev/null || true)"
xdotool windowactivate --sync "$box" key --clearmodifiers Return
wait_exit "$E2E_TIMER_PID"
check "the timer ends with exit code 1" test "$EXIT_CODE" = 1
after=$(cd "$FOLDER" && sha256sum $files && ls -l --time-style=full-iso $files)
check "every data file is untouched" test "$before" = "$after"
