#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Another user of the machine cannot read the user's work: with home folders that others may
# enter (0755, as `useradd -m` makes them), the day and all-time histories, the settings, the
# clean template, the access password's hash and the log are the user's alone, and varoz-report
# run by another user on them fails, while the installation's shared files (ReadMe.txt) stay
# readable, which shows that the folders themselves can be entered. Needs root and the user
# nobody.
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1 || { echo "needs root and the user nobody"; exit 77; }
# Somewhere another user can enter: the tests' own TMPDIR is root's alone. The teardown removes
# the test's folder there.
export TMPDIR=/tmp
e2e_setup
# Every folder from the test's own down to the installation and the log: open to others, as a
# home folder is.
find "$E2E_TMP" -path "$XDG_RUNTIME_DIR" -prune -o -type d -exec chmod 755 {} +
umask 022

# An earlier version's settings file, readable by everyone: the start tightens it and says so in
# the log, which is then there to look at too.
chmod 644 "$FOLDER/mofft.opt"
start_timer "2026-12-15 09:00:00"
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2
click "$TIMER_WINDOW" 80 68 # Stop
sleep 0.5
check "the Stop saved the day history" test "$(line mhf.his 0)" = 1
kill -TERM "$E2E_TIMER_PID"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
find "$E2E_TMP" -path "$XDG_RUNTIME_DIR" -prune -o -type d -exec chmod 755 {} +
log="$HOME/.local/state/varoz/varoz.log"

as_nobody() { runuser -u nobody -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
cannot_read() { ! as_nobody cat "$1" >/dev/null 2>&1; }

check "another user can enter the folder and read ReadMe.txt" as_nobody cat "$FOLDER/ReadMe.txt" >/dev/null
for file in mhf.his mhfai.his mofft.opt mcfft.his access.hash; do
    check "another user cannot read $file" cannot_read "$FOLDER/$file"
done
check "the start wrote its log" test -f "$log"
check "which another user cannot read either" cannot_read "$log"
report() { as_nobody HOME="$E2E_TMP" VAROZ_DRIVE_C="$VAROZ_DRIVE_C" QT_QPA_PLATFORM=offscreen "$FOLDER/varoz-report" "$@"; }
check "another user can run varoz-report" report --version >/dev/null
status=0
report --csv - >"$E2E_TMP/report.txt" 2>&1 || status=$?
cat "$E2E_TMP/report.txt"
check "varoz-report run by another user on the histories fails" test "$status" != 0
check "for want of permission" grep -qF 'mhfai.his". Permission denied' "$E2E_TMP/report.txt"
