#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A panel's StatusNotifier tray (lxqt-panel's) that starts after the timer, as at a login where
# the timer comes up first: the timer's item is registered with the panel's watcher within
# seconds of the panel's start, it is the timer's own and shows today's total; and when the panel
# is started anew, the new panel has the item again. The picture with the icon in the panel is
# tray-later.png among the artefacts.
. "$(dirname "$0")/lib.sh"
command -v lxqt-panel >/dev/null || { echo "lxqt-panel is not installed"; exit 77; }
e2e_setup

# A panel with the StatusNotifier tray alone.
mkdir -p "$HOME/.config/lxqt"
cat >"$HOME/.config/lxqt/panel.conf" <<'EOF'
[General]
panels=panel1

[panel1]
plugins=statusnotifier
position=Bottom

[statusnotifier]
type=statusnotifier
EOF

PANEL=
start_panel() {
    lxqt-panel >>"$E2E_TMP/panel.log" 2>&1 &
    PANEL=$!
}
# The test's own outcome passes through to the teardown.
trap 'code=$?; set +e; [ -n "$PANEL" ] && kill "$PANEL" 2>/dev/null; (exit $code); e2e_teardown' EXIT

watcher_items() {
    gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
        RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'" || true
}
# The bus name of the registered item (the watcher may add the object path to it).
wait_item() {
    local item
    for _ in $(seq 100); do
        item=$(watcher_items | head -1)
        [ -n "$item" ] && { echo "${item%%/*}"; return 0; }
        sleep 0.1
    done
    return 1
}
owner_pid() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.GetConnectionUnixProcessID "$1" | sed 's/^(uint32 \([0-9]*\),)$/\1/'
}
tooltip() {
    gdbus call --session -d "$1" -o /StatusNotifierItem -m org.freedesktop.DBus.Properties.Get \
        org.kde.StatusNotifierItem ToolTip
}

start_timer "2026-12-15 10:00:00"
# The timer has been up for a while, its tray look answered, when the panel comes.
sleep 3
check "no tray before the panel" test -z "$(watcher_items)"
start_panel
ITEM=$(wait_item) || fail "no item registered within ten seconds of the panel's start"
echo "ok: the item $ITEM registered"
check "the item is the timer's" test "$(owner_pid "$ITEM")" = "$E2E_TIMER_PID"
check "its tooltip has today's total" grep -q "Сегодня: 0" <<<"$(tooltip "$ITEM")"
sleep 1
screenshot tray-later

# The panel starts anew (killed, as a crash leaves it).
kill -9 "$PANEL"
wait "$PANEL" 2>/dev/null || true
for _ in $(seq 50); do [ -z "$(watcher_items)" ] && break; sleep 0.1; done
start_panel
ITEM=$(wait_item) || fail "no item registered with the panel started anew"
check "the restarted panel has the timer's item" test "$(owner_pid "$ITEM")" = "$E2E_TIMER_PID"
check "the timer still runs" kill -0 "$E2E_TIMER_PID"
