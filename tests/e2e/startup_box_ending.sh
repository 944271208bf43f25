#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A quit request or the end of the session while a start-up error box is open (a damaged day
# history) ends the timer at once, the box with it, and nothing is written: the uninstaller's
# removal is not undone, and the damaged file stays as it was for the user to repair.
. "$(dirname "$0")/lib.sh"
e2e_setup

data_files="mhf.his mhfai.his mofft.opt mcfft.his"
data_state() { (cd "$FOLDER" && sha256sum $data_files && ls -l --time-style=full-iso $data_files); }

# start_with_damage: a day history whose count is no number, and the timer started on it, its
# start-up error box open.
start_with_damage() {
    { printf 'many\r\n0:10:00\r\n'; for _ in $(seq 214); do printf '\r\n'; done; } >"$FOLDER/mhf.his"
    at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
    E2E_TIMER_PID=$!
    BOX=$(wait_window "^VAROZ$")
}

# The uninstaller's quit request.
start_with_damage
screenshot startup-box "$BOX"
check "the main window is not open yet" \
    test -z "$(xdotool search --onlyvisible --name 'TIMER___|ZUL VAROZ' 2>/dev/null || true)"
start_uninstaller "2026-12-15 10:00:05"
click "$QUORP_WINDOW" 296 76 # ДА >
wait_exit "$E2E_TIMER_PID"
check "the quit request ends the timer with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "its error box is gone" test -z "$(xdotool search --onlyvisible --name '^VAROZ$' 2>/dev/null || true)"
sleep 6.5
check "the eighteen files are removed" test "$(count_installed)" = 0
sleep 1
check "and nothing was written back" test ! -e "$FOLDER/mhf.his" -a ! -e "$FOLDER/mofft.opt"
close_window "$QUORP_WINDOW"
wait_exit "$E2E_QUORP_PID"

# SIGTERM, as a logout or shutdown sends it.
install_programs
start_with_damage
before=$(data_state)
kill -TERM "$E2E_TIMER_PID"
wait_exit "$E2E_TIMER_PID"
check "SIGTERM ends the timer with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "no data file was written" test "$before" = "$(data_state)"
check "no timer window is left" \
    test -z "$(xdotool search --onlyvisible --name 'TIMER___|ZUL VAROZ|^VAROZ$' 2>/dev/null || true)"
