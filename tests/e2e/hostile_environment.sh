#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed programs on a hostile machine, as an attacker or a careless environment leaves
# it: the place of the endpoints taken by a link, a runtime folder too deep for a socket, a
# relative drive C: folder, a named pipe in a data file's place, a flood of connections against
# a timer with few descriptors. Each time at most one timer runs, the uninstaller's request is
# not lost, and nothing waits for ever.
. "$(dirname "$0")/lib.sh"
e2e_setup

data_files="mhf.his mhfai.his mofft.opt mcfft.his"
data_state() { (cd "$FOLDER" && sha256sum $data_files && ls -l --time-style=full-iso $data_files); }
timer_windows() { { xdotool search --onlyvisible --name "ZUL VAROZ|TIMER___" 2>/dev/null || true; } | wc -l; }
runtime=$XDG_RUNTIME_DIR

# Without a runtime folder the endpoints go to zul-<uid> in TMPDIR, and someone has put a link
# there first: the timer passes it over for its private folder in the home. With that one a file,
# no place is the user's: the timer does not run without its lock.
mkdir -p "$E2E_TMP/tmp" "$E2E_TMP/elsewhere"
chmod 700 "$E2E_TMP/elsewhere"
ln -s "$E2E_TMP/elsewhere" "$E2E_TMP/tmp/zul-$(id -u)"
home_place="$HOME/.local/state/ZUL/run-$(hostname)"
mkdir -p "$(dirname "$home_place")"
touch "$home_place"
before=$(data_state)
at "2026-12-15 10:00:00" env -u XDG_RUNTIME_DIR TMPDIR="$E2E_TMP/tmp" "$FOLDER/VAROZ.exe" \
    >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
box=$(wait_window "Application Error")
screenshot hostile-endpoint-folder "$box"
check "no place of the user's own: no timer window opens" test "$(timer_windows)" = 0
xdotool windowactivate --sync "$box" key --clearmodifiers Return
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer ends with exit code 1" test "$EXIT_CODE" = 1
check "and touches no data file" test "$before" = "$(data_state)"
rm "$home_place"
at "2026-12-15 10:00:00" env -u XDG_RUNTIME_DIR TMPDIR="$E2E_TMP/tmp" "$FOLDER/VAROZ.exe" \
    >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "a planted endpoint folder: the timer starts past it" test "$(timer_windows)" = 1
check "its endpoint in its folder in the home" test -S "$home_place/VAROZ.$E2E_TIMER_PID"
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "and closes with exit code 0" test "$EXIT_CODE" = 0
check "nothing was put where the link leads" test -z "$(ls -A "$E2E_TMP/elsewhere")"

# A runtime folder so deep that no socket's address fits in it: the programs meet in the
# shorter place instead. A second start finds the first, and the uninstaller's quit request
# reaches it.
deep="$E2E_TMP/run"
while [ ${#deep} -lt 96 ]; do deep="$deep/dddddddddd"; done
mkdir -p "$deep" "$E2E_TMP/short"
chmod -R 700 "$E2E_TMP/run"
export XDG_RUNTIME_DIR=$deep TMPDIR=$E2E_TMP/short
start_timer "2026-12-15 10:00:00"
at "2026-12-15 10:00:05" "$FOLDER/VAROZ.exe" >"$E2E_TMP/second.log" 2>&1 &
second=$!
wait_exit "$second"
check "a deep runtime folder: a second start ends with exit code 0" test "$EXIT_CODE" = 0
check "there is one timer window" test "$(timer_windows)" = 1
check "the endpoint is in the shorter place" test -S "$E2E_TMP/short/zul-$(id -u)/VAROZ.$E2E_TIMER_PID"
click "$TIMER_WINDOW" 80 68 # Start
start_uninstaller "2026-12-15 10:00:10"
click "$QUORP_WINDOW" 296 76 # ДА >
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the quit request ends the timer with exit code 0" test "$EXIT_CODE" = 0
sleep 6.5
check "the sixteen files are removed" test "$(count_installed)" = 0
check "and none is written back" test ! -e "$FOLDER/mhf.his" -a ! -e "$FOLDER/mofft.opt"
close_window "$QUORP_WINDOW"
wait_exit "$E2E_QUORP_PID"
export XDG_RUNTIME_DIR=$runtime
unset TMPDIR
install_programs

# A drive C: folder named relative to the folder the timer starts in: "U" still finds the
# uninstaller, which runs in the installation folder.
(cd "$E2E_TMP" && export VAROZ_DRIVE_C=drive_c && at "2026-12-15 11:00:00" "$FOLDER/VAROZ.exe") \
    >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
click "$TIMER_WINDOW" 299 84 # U
QUORP_WINDOW=$(wait_window "Удаление ZULTimer")
check "a relative drive C: folder: \"U\" opens the uninstaller" test -n "$QUORP_WINDOW"
click "$QUORP_WINDOW" 136 76 # < НЕТ
sleep 1.5
check "the timer goes on" kill -0 "$E2E_TIMER_PID"
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "and closes with exit code 0" test "$EXIT_CODE" = 0
check "saving its settings into the same folder" test "$(line mofft.opt 3)" = 15.12.2026

# A named pipe in the day history's place: start-up names it in a box and goes on without
# waiting on it, SIGTERM ends the timer, and the report refuses the history at once.
rm "$FOLDER/mhf.his"
mkfifo "$FOLDER/mhf.his"
at "2026-12-15 12:00:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
box=$(wait_window "^VAROZ$")
screenshot hostile-named-pipe "$box"
xdotool windowactivate --sync "$box" key --clearmodifiers Return
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "a named pipe as day history: the timer runs after its box" kill -0 "$E2E_TIMER_PID"
kill -TERM "$E2E_TIMER_PID"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "SIGTERM ends it with exit code 0" test "$EXIT_CODE" = 0
check "the named pipe is left as it was" test -p "$FOLDER/mhf.his"
status=0
(unset DISPLAY; timeout 20 "$FOLDER/varoz-report" --csv "$E2E_TMP/days.csv") \
    2>"$E2E_TMP/report.err" || status=$?
check "the report refuses the history with exit code 1" test "$status" = 1
check "naming it" grep -qF 'Cannot open file "C:\Program Files\ZUL\VAROZ\mhf.his". Is a named pipe' \
    "$E2E_TMP/report.err"
fresh_day_history

# A flood of connections from a program of the same user, against a timer allowed 256
# descriptors: it ticks, saves, and takes the uninstaller's request once the flood is over.
at "2026-12-15 13:00:00" prlimit --nofile=256:256 "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
"$E2E_BUILD/tests/e2e/varoz-test-endpoint-flood" "$XDG_RUNTIME_DIR/ZUL/VAROZ.$E2E_TIMER_PID" \
    2000 8 >"$E2E_TMP/flood.log" &
flood=$!
sleep 2
click "$TIMER_WINDOW" 80 68 # Start
first=$(caption "$TIMER_WINDOW")
sleep 2.2
check "a flood: the caption goes on changing ($first)" test "$(caption "$TIMER_WINDOW")" != "$first"
click "$TIMER_WINDOW" 80 68 # Stop
check "Stop saves the session" test "$(line mhf.his 0)" = 1
descriptors=$(ls "/proc/$E2E_TIMER_PID/fd" | wc -l)
check "the timer holds a few connections, not the flood ($descriptors descriptors)" \
    test "$descriptors" -lt 128
wait "$flood"
echo "flood: $(cat "$E2E_TMP/flood.log")"
check "the endpoint dropped the flood's connections" \
    grep -qE '[0-9]+ connections made, [1-9][0-9]* dropped' "$E2E_TMP/flood.log"
start_uninstaller "2026-12-15 13:00:20"
click "$QUORP_WINDOW" 296 76 # ДА >
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "after the flood the quit request ends the timer with exit code 0" test "$EXIT_CODE" = 0
close_window "$QUORP_WINDOW"
wait_exit "$E2E_QUORP_PID"
