#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A reminder's notification on a real notification daemon (dunst, set to keep notifications until
# they are closed, as mako does) is withdrawn once it no longer applies: the work period's early
# reminder comes three seconds after Start and is gone after Stop, closed by the timer (it is in
# the daemon's history of closed notifications).
. "$(dirname "$0")/lib.sh"
command -v dunst >/dev/null || { echo "dunst is not installed"; exit 77; }
e2e_setup
sed -i '2s/.*/0:05:03\r/' "$FOLDER/mofft.opt" # work period: its early reminder at 0:00:03

cat >"$E2E_TMP/dunstrc" <<'EOF'
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
EOF
dunst -config "$E2E_TMP/dunstrc" >"$E2E_TMP/dunst.log" 2>&1 &
DUNST=$!
# The test's own outcome passes through to the teardown.
trap 'code=$?; set +e; kill "$DUNST" 2>/dev/null; (exit $code); e2e_teardown' EXIT
for _ in $(seq 100); do
    dunstctl count displayed >/dev/null 2>&1 && break
    sleep 0.1
done
check "the notification daemon is up" dunstctl count displayed

displayed() { dunstctl count displayed 2>/dev/null || echo 0; }
wait_displayed() { # wait_displayed COUNT
    for _ in $(seq 100); do [ "$(displayed)" = "$1" ] && return 0; sleep 0.1; done
    return 1
}

start_timer "2026-12-15 10:00:00"
(at "2026-12-15 10:00:01" "$FOLDER/VAROZ.exe" --start)
check "the early reminder's notification is shown" wait_displayed 1
sleep 0.5
screenshot notification-shown
(at "2026-12-15 10:00:06" "$FOLDER/VAROZ.exe" --stop)
check "after Stop it is withdrawn" wait_displayed 0
check "the daemon closed the timer's notification" \
    grep -q "Рабочий период закончится через 5 минут" <<<"$(dunstctl history)"
check "the timer still runs" kill -0 "$E2E_TIMER_PID"
