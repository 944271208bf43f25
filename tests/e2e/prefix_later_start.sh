#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Later starts of the tree of `cmake --install --prefix P` for a user whose folder it laid out:
# a start from the same tree changes nothing in the folder (every entry's inode and times as
# they were); a start after the settings file was lost does not make it again, which would give
# an earlier day's history today's date: the start-up box names it, and no file with the day of
# that start appears.
. "$(dirname "$0")/lib.sh"
e2e_setup --no-install

unset VAROZ_DRIVE_C
FOLDER="$XDG_DATA_HOME/ZUL/drive_c/Program Files/ZUL/VAROZ"
prefix="$E2E_TMP/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >/dev/null

# identities: every entry of the folder and the folder itself, with inode and times of change.
identities() { (cd "$FOLDER" && stat -c '%n %i %Y %Z' . * | sort); }

# The first start, a session recorded on 15.12.2026.
at "2026-12-15 08:00:00" "$prefix/bin/varoz" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
password_window=$(wait_window "П а р о л ь")
type_password "$password_window" "$E2E_PASSWORD" "$E2E_PASSWORD"
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
click "$TIMER_WINDOW" 80 68 # Start
sleep 2.2
click "$TIMER_WINDOW" 80 68 # Stop
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the first start recorded the session" test "$(line mhf.his 0)" = 1

# The same tree again: the folder is left alone.
before=$(identities)
start_from_tree() {
    at "$1" "$prefix/bin/varoz" >"$E2E_TMP/timer.log" 2>&1 &
    E2E_TIMER_PID=$!
}
start_from_tree "2026-12-15 09:00:00"
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "a later start from the same tree changes nothing in the folder" \
    test "$(identities)" = "$before"
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=

# The settings lost; the next day's start.
rm "$FOLDER/mofft.opt"
start_from_tree "2026-12-16 09:00:00"
box=$(wait_window "^VAROZ$")
screenshot lost-settings-box "$box"
check "the start-up box is shown" test -n "$box"
check "no settings file is made" test ! -e "$FOLDER/mofft.opt"
xdotool windowactivate --sync "$box" key --clearmodifiers Return
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "the timer runs on after the box" kill -0 "$E2E_TIMER_PID"
check "still none" test ! -e "$FOLDER/mofft.opt"
check "the earlier day's history is kept" test "$(line mhf.his 0)" = 1
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "no settings file carries the day of that start" \
    bash -c '! grep -qs 16.12.2026 "$1"' _ "$FOLDER/mofft.opt"
