#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a runtime folder of the user's own, another user has made the folder where the timer
# would keep its lock and endpoint (zul-<uid> in the temporary folder): the timer passes over it
# for a private folder in the user's home and starts; a second start finds it there and brings
# it forward, the command line and the uninstaller reach it, and the planted folder is left as
# it was. Only root can make a folder of another user: skipped for anyone else.
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] || { echo "skipped: only root can make a folder of another user"; exit 77; }
e2e_setup

timer_windows() { { xdotool search --onlyvisible --name "ZUL VAROZ|TIMER___" 2>/dev/null || true; } | wc -l; }
mkdir -p "$E2E_TMP/tmp"
planted="$E2E_TMP/tmp/zul-$(id -u)"
mkdir -m 700 "$planted"
chown 65534:65534 "$planted"
unset XDG_RUNTIME_DIR
export TMPDIR="$E2E_TMP/tmp"
own="$HOME/.local/state/ZUL/run-$(hostname)"

start_timer "2026-12-15 10:00:00"
check "the timer starts: its main window" test -n "$TIMER_WINDOW"
check "with no Application Error" \
    test -z "$(xdotool search --onlyvisible --name 'Application Error' 2>/dev/null || true)"
check "its endpoint is in the private folder in the home" test -S "$own/VAROZ.$E2E_TIMER_PID"
check "which is the user's with mode 0700" test "$(stat -c "%u %a" "$own")" = "$(id -u) 700"

xdotool windowminimize --sync "$TIMER_WINDOW"
at "2026-12-15 10:00:05" "$FOLDER/VAROZ.exe" >"$E2E_TMP/second.log" 2>&1 &
second=$!
wait_exit "$second"
check "a second start ends with exit code 0" test "$EXIT_CODE" = 0
check "having brought the first forward" \
    bash -c "! { xprop -id $TIMER_WINDOW _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }"
check "there is one timer window" test "$(timer_windows)" = 1

status=$("$FOLDER/VAROZ.exe" --status)
check "the command line finds the timer ($status)" grep -q '^stopped ' <<<"$status"

click "$TIMER_WINDOW" 80 68 # Start
start_uninstaller "2026-12-15 10:00:10"
click "$QUORP_WINDOW" 296 76 # ДА >
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the uninstaller's quit request ends the timer with exit code 0" test "$EXIT_CODE" = 0
close_window "$QUORP_WINDOW"
wait_exit "$E2E_QUORP_PID"
check "the planted folder is left as it was" \
    test "$(stat -c '%u %a' "$planted")" = "65534 700" -a -z "$(ls -A "$planted")"
