#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A varoz.log that is a symbolic link to another of the user's files (a thesis, past the log's
# 256 KiB bound) is never written through: the timer sets the link aside, beside the log, and
# says so on standard error and in the new log it begins; the thesis stays byte for byte. The
# same holds when scripts/run starts the timer with its output sent into the log.
. "$(dirname "$0")/lib.sh"
e2e_setup
state="$HOME/.local/state/varoz"
log="$state/varoz.log"
thesis="$HOME/thesis.txt"

mkdir -p "$state"
{ echo "Chapter 1"; head -c 300000 /dev/zero | tr '\0' 't'; echo; echo "The end."; } >"$thesis"
cp "$thesis" "$E2E_TMP/thesis.copy"
ln -s "$thesis" "$log"

# The day history kept for repair, so that the SIGTERM after a session has a recovery file to
# name in the log.
{ printf 'x\r\n'; for _ in $(seq 215); do printf '\r\n'; done; } >"$FOLDER/mhf.his"
at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
box=$(wait_window "^VAROZ$")
xdotool windowactivate --sync "$box" key --clearmodifiers Return
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2
kill -TERM "$E2E_TIMER_PID"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
cat "$E2E_TMP/timer.log"

check "the thesis is byte for byte as it was" cmp "$thesis" "$E2E_TMP/thesis.copy"
aside=$(find "$state" -maxdepth 1 -name 'varoz.log.2026-12-15-*.set-aside' | head -1)
check "the link is set aside beside the log ($aside)" test -L "$aside"
check "still leading to the thesis" test "$(readlink "$aside")" = "$thesis"
check "the log is a file of its own now" test -f "$log" -a ! -L "$log"
check "the user's alone" test "$(stat -c '%a %h' "$log")" = "600 1"
check "standard error says the link was set aside" \
    grep -qF "The log $log was a symbolic link; it is set aside as $aside, unchanged, and a new log begins." \
    "$E2E_TMP/timer.log"
check "the new log begins with the same words" \
    grep -qF "The log $log was a symbolic link; it is set aside as $aside" <(head -1 "$log")
check "and names the recovery file" grep -q "VAROZ: .*mhf.his.2026-12-15-1000.recovered" "$log"

# scripts/run, which sends the timer's output into the log, with a link planted there again.
rm -f "$aside" "$log"
ln -s "$thesis" "$log"
fresh_day_history
timeout 300 "$E2E_SOURCE/scripts/run" --build-dir "$E2E_BUILD" --password-file "$E2E_TMP/password" \
    >"$E2E_TMP/run.txt" 2>&1 || { cat "$E2E_TMP/run.txt"; fail "scripts/run"; }
cat "$E2E_TMP/run.txt"
window=$(wait_window "ZUL VAROZ|TIMER___")
E2E_TIMER_PID=$(xdotool getwindowpid "$window")
check "scripts/run says it set the link aside" grep -q "^The log $log was a symbolic link; it is set aside as " "$E2E_TMP/run.txt"
check "the timer's output goes to a log of its own" test "$(readlink "/proc/$E2E_TIMER_PID/fd/2")" = "$log"
check "which is no link" test -f "$log" -a ! -L "$log"
kill -TERM "$E2E_TIMER_PID"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the thesis is still byte for byte as it was" cmp "$thesis" "$E2E_TMP/thesis.copy"
