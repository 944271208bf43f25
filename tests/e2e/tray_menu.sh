#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The timer in an X system tray (trayer): its icon is embedded there, a right click opens its
# menu (the picture is tray-menu.png among the artefacts), and the menu's first entry, Start,
# starts a session, which the command line's --status then reports.
. "$(dirname "$0")/lib.sh"
command -v trayer >/dev/null || { echo "trayer is not installed"; exit 77; }
e2e_setup

trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true \
    >"$E2E_TMP/trayer.log" 2>&1 &
TRAYER=$!
trap 'code=$?; kill $TRAYER 2>/dev/null; (exit $code); e2e_teardown' EXIT
TRAY_WINDOW=
for _ in $(seq 100); do
    TRAY_WINDOW=$(xdotool search --onlyvisible --class trayer 2>/dev/null | head -1) || true
    [ -n "$TRAY_WINDOW" ] && break
    sleep 0.1
done
check "the tray is there" test -n "$TRAY_WINDOW"
start_timer "2026-12-15 10:00:00"

# The tray grows from nothing to the width of the icon once the timer has docked it.
tray_width() { xwininfo -id "$TRAY_WINDOW" | sed -n 's/.*Width: //p'; }
for _ in $(seq 50); do [ "$(tray_width)" -gt 8 ] && break; sleep 0.1; done
check "the timer's icon is in the tray" test "$(tray_width)" -gt 8
read -r x y < <(xwininfo -id "$TRAY_WINDOW" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2}
         /Height/ {h=$2} END {print x + w - 12, y + h / 2}')
xdotool mousemove "$x" "$y" click 3
sleep 1
screenshot tray-menu
xdotool key Down Return
sleep 1
CODE=0
(at "2026-12-15 10:00:05" "$FOLDER/VAROZ.exe" --status) >"$E2E_TMP/status" 2>&1 || CODE=$?
check "the menu's Start started a session: $(cat "$E2E_TMP/status")" \
    grep -q '^running ' "$E2E_TMP/status"
