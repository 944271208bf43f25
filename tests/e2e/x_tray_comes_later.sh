#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An X system tray (trayer) that starts after the timer, with no StatusNotifier watcher on the
# bus: the timer's icon is docked there within ten seconds (it looks for an X tray every ten).
. "$(dirname "$0")/lib.sh"
command -v trayer >/dev/null || { echo "trayer is not installed"; exit 77; }
e2e_setup

TRAYER=
# The test's own outcome passes through to the teardown.
trap 'code=$?; set +e; [ -n "$TRAYER" ] && kill "$TRAYER" 2>/dev/null; (exit $code); e2e_teardown' EXIT
start_timer "2026-12-15 10:00:00"
# The timer has been up for a while, its look for a tray answered, when the tray comes.
sleep 3
trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true \
    >"$E2E_TMP/trayer.log" 2>&1 &
TRAYER=$!
TRAY_WINDOW=
for _ in $(seq 100); do
    TRAY_WINDOW=$(xdotool search --onlyvisible --class trayer 2>/dev/null | head -1) || true
    [ -n "$TRAY_WINDOW" ] && break
    sleep 0.1
done
check "the tray is there" test -n "$TRAY_WINDOW"
# The tray grows from nothing to the width of the icon once the timer has docked it.
tray_width() { xwininfo -id "$TRAY_WINDOW" | sed -n 's/.*Width: //p'; }
for _ in $(seq 120); do [ "$(tray_width)" -gt 8 ] && break; sleep 0.1; done
check "the timer's icon came to the tray started after it" test "$(tray_width)" -gt 8
screenshot x-tray-later
