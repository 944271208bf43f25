#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The uninstaller as a person meets it: "< НЕТ" changes nothing; "ДА >" ends a running timer
# without its close handler and removes the eighteen installed files about five seconds later,
# leaving Quorp.exe and the folder; a confirmation just before midnight still removes at once.
. "$(dirname "$0")/lib.sh"
e2e_setup
touch "$FOLDER/notes.txt"

# "< НЕТ": nothing removed, exit code 0.
start_uninstaller "2026-12-15 18:00:00"
screenshot uninstaller "$QUORP_WINDOW"
click "$QUORP_WINDOW" 136 76
wait_exit "$E2E_QUORP_PID"
check "\"< НЕТ\" ends the uninstaller with exit code 0" test "$EXIT_CODE" = 0
check "\"< НЕТ\" removes nothing" test "$(count_installed)" = 18

# A timer running on its own, with a session that was never saved.
start_timer "2026-12-15 18:00:00"
click "$TIMER_WINDOW" 80 68 # Start
day_history=$(sha256sum <"$FOLDER/mhf.his")
start_uninstaller "2026-12-15 18:00:10"
click "$QUORP_WINDOW" 296 76 # ДА >
wait_exit "$E2E_TIMER_PID"
check "\"ДА >\" ends the timer at once with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=
check "the timer saved nothing on the way out" test "$(sha256sum <"$FOLDER/mhf.his")" = "$day_history"
check "nothing is removed before the countdown" test "$(count_installed)" = 18
sleep 6.5
check "the eighteen files are removed" test "$(count_installed)" = 0
check "Quorp.exe, other files and the folder stay" test -f "$FOLDER/Quorp.exe" -a -f "$FOLDER/notes.txt"
# Both menu entries leave with their programs: a desktop shows an entry only while its TryExec
# names a program that is there.
for entry in io.zul.VAROZ io.zul.VAROZ.Report; do
    program=$(sed -n 's/^TryExec=//p' "$XDG_DATA_HOME/applications/$entry.desktop")
    check "the menu entry $entry names a program of the folder, now gone" \
        test "${program#"$FOLDER/"}" != "$program" -a ! -e "$program"
done
screenshot uninstaller-removed "$QUORP_WINDOW"
click "$QUORP_WINDOW" 212 64 # Удалено
wait_exit "$E2E_QUORP_PID"
check "\"Удалено\" ends the uninstaller with exit code 0" test "$EXIT_CODE" = 0

# A confirmation at 23:59:58 removes a few seconds later, not a day later.
install_programs
start_uninstaller "2026-12-15 23:59:57"
sleep 0.5
click "$QUORP_WINDOW" 296 76
sleep 7
check "a confirmation just before midnight removes after midnight" test "$(count_installed)" = 0
close_window "$QUORP_WINDOW"
wait_exit "$E2E_QUORP_PID"
check "the close box ends the uninstaller with exit code 0" test "$EXIT_CODE" = 0
