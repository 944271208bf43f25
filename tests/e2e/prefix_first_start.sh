#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tree of `cmake --install --prefix P` runs by itself: P/bin/varoz answers --help and
# --version and refuses an unknown option, writing nothing; started by a new user (no drive C:
# setting, no installation folder), it lays out the folder with links into P, asks for the
# access password in its window (kept as a screenshot), writes the autostart entry, and then
# times a session. The uninstaller's "ДА >" removes the folder's files; the next start sets the
# folder up afresh without asking again, the day history new and the password kept.
. "$(dirname "$0")/lib.sh"
e2e_setup --no-install

# A new user: the drive C: folder is the default one in the user's own data folder.
unset VAROZ_DRIVE_C
FOLDER="$XDG_DATA_HOME/ZUL/drive_c/Program Files/ZUL/VAROZ"
prefix="$E2E_TMP/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >/dev/null

version=$(project_version)
check "--version names the program and the project's version" \
    test "$("$prefix/bin/varoz" --version)" = "varoz $version"
check "--help lists the options" grep -q -- "--no-autostart" <<<"$("$prefix/bin/varoz" --help)"
STATUS=0
"$prefix/bin/varoz" --no-such-option 2>"$E2E_TMP/option.err" || STATUS=$?
check "an unknown option ends with exit code 2" test "$STATUS" = 2
check "and says which" grep -q "Unknown option 'no-such-option'" "$E2E_TMP/option.err"
check "varoz-report --version names the project's version" \
    test "$("$prefix/bin/varoz-report" --version)" = "varoz-report $version"
check "none of them wrote anything" test ! -e "$XDG_DATA_HOME/ZUL" -a ! -e "$HOME/.config/autostart"

# The first start.
at "2026-12-15 08:00:00" "$prefix/bin/varoz" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
password_window=$(wait_window "П а р о л ь")
sleep 0.3
screenshot first-start-password "$password_window"
check "the folder is laid out before the password is asked" test -L "$FOLDER/VAROZ.exe"
type_password "$password_window" "$E2E_PASSWORD" "$E2E_PASSWORD"
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "the main window follows the password" test -n "$TIMER_WINDOW"

for link in "VAROZ.exe bin/varoz" "Quorp.exe libexec/varoz/Quorp" "varoz-report bin/varoz-report" \
    "ReadMe.txt share/varoz/ReadMe.txt" "msetv.wav share/varoz/sounds/msetv.wav" \
    "s.wav share/varoz/sounds/s.wav"; do
    read -r name target <<<"$link"
    check "$name is a link to P/$target" test "$(readlink "$FOLDER/$name")" = "$prefix/$target"
done
check "the ten sounds are there" test "$(ls "$FOLDER"/*.wav | wc -l)" = 10
check "the settings start on the day of the first start" test "$(line mofft.opt 3)" = 15.12.2026
check "the access password's hash is readable by the user alone" \
    test "$(stat -c %a "$FOLDER/access.hash")" = 600
check "the password is not in it" bash -c '! grep -q "$1" "$2"' _ "$E2E_PASSWORD" "$FOLDER/access.hash"
autostart="$HOME/.config/autostart/io.zul.VAROZ.desktop"
check "the autostart entry is written" test -f "$autostart"
check "it passes desktop-file-validate" desktop-file-validate "$autostart"
check "it starts the folder's timer" grep -qxF "TryExec=$FOLDER/VAROZ.exe" "$autostart"

click "$TIMER_WINDOW" 80 68 # Start
sleep 2.2
click "$TIMER_WINDOW" 80 68 # Stop
check "Stop records the session" test "$(line mhf.his 0)" = 1
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer ends with exit code 0" test "$EXIT_CODE" = 0

# The uninstaller, from the folder, as the timer's "U" starts it.
start_uninstaller "2026-12-15 10:00:00"
click "$QUORP_WINDOW" 296 76 # ДА >
sleep 6.5
check "\"ДА >\" removes the eighteen files, the password's hash among them" \
    test "$(count_installed)" = 0
check "Quorp.exe stays" test -L "$FOLDER/Quorp.exe"
check "the tree is untouched" test -x "$prefix/bin/varoz" -a -f "$prefix/share/varoz/sounds/gm.wav"
click "$QUORP_WINDOW" 212 64 # Удалено
wait_exit "$E2E_QUORP_PID"

# The next start: set up afresh, the password asked for again.
at "2026-12-15 11:00:00" "$prefix/bin/varoz" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
password_window=$(wait_window "П а р о л ь")
type_password "$password_window" "$E2E_PASSWORD" "$E2E_PASSWORD"
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "the eighteen files are back" test "$(count_installed)" = 18
check "the day history is new" test "$(line mhf.his 0)" = 0
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
