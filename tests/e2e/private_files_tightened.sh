#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installation's data files and the log are the user's alone: a new installation is laid out
# so (0600), a Stop's save keeps it so, and an installation laid out before, whose files the
# umask left readable to everyone (0644), is tightened by the timer's start, once, with a line in
# the log naming the files.
. "$(dirname "$0")/lib.sh"
e2e_setup
log="$HOME/.local/state/varoz/varoz.log"
private=(mcfft.his mhf.his mhfai.his mofft.opt access.hash)

for file in "${private[@]}"; do
    check "a new installation's $file is the user's alone" test "$(stat -c %a "$FOLDER/$file")" = 600
done
check "ReadMe.txt is for everyone to read" test "$(stat -c %a "$FOLDER/ReadMe.txt")" = 644

# As an earlier version left it, with a recovery file and a log from then.
recovered=mhf.his.2026-12-14-1800.recovered
printf '1\r\n0:10:00\r\n' >"$FOLDER/$recovered"
mkdir -p "$(dirname "$log")"
echo "== 2026-12-14 17:00:00 started by scripts/run" >"$log"
for file in "${private[@]}" "$recovered"; do chmod 644 "$FOLDER/$file"; done
chmod 644 "$log"

start_timer "2026-12-15 09:00:00"
sleep 1
for file in "${private[@]}" "$recovered"; do
    check "the start made $file the user's alone" test "$(stat -c %a "$FOLDER/$file")" = 600
done
check "and the log" test "$(stat -c %a "$log")" = 600
check "its log says which files it tightened" grep -q \
    "^2026-12-15 09:00:0[0-9] VAROZ: mhf.his, mhfai.his, mofft.opt, mcfft.his, access.hash, $recovered and varoz.log were readable by other users; now only this user may read or write them (mode 0600).$" \
    "$log"
check "the recovery file is as it was" cmp "$FOLDER/$recovered" <(printf '1\r\n0:10:00\r\n')

click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2
click "$TIMER_WINDOW" 80 68 # Stop
sleep 0.5
check "the Stop saved the day history" test "$(line mhf.his 0)" = 1
check "and kept it the user's alone" test "$(stat -c %a "$FOLDER/mhf.his")" = 600
kill -TERM "$E2E_TIMER_PID"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=

start_timer "2026-12-15 10:00:00"
sleep 1
check "a second start has nothing to tighten and says nothing" \
    test "$(grep -c "readable by other users" "$log")" = 1
