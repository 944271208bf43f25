#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The timer as a screen reader's user meets it while "U" waits for the uninstaller: the installed
# timer on the test's own session bus, the desktop's accessibility bus beside it (at-spi2-core's
# bus launcher, switched on as a screen reader switches it on), a session running. "U" pressed
# with the keyboard; while the uninstaller asks, the timer answers the bus at once and a press of
# Stop through it does nothing; after "< НЕТ" the bus is told where the focus is
# (uninstall_screen_reader.py), and the session is still the one that ran.
. "$(dirname "$0")/lib.sh"

LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$LAUNCHER" ] || fail "no $LAUNCHER (at-spi2-core)"
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import pyatspi' 2>/dev/null || fail "no pyatspi for $PYTHON (python3-pyatspi)"

e2e_setup

stop_accessibility_bus() {
    local status=$?
    [ -n "${LAUNCHER_PID:-}" ] && kill "$LAUNCHER_PID" 2>/dev/null
    [ -n "${REGISTRY_PID:-}" ] && kill "$REGISTRY_PID" 2>/dev/null
    (exit "$status")
    e2e_teardown
}
trap stop_accessibility_bus EXIT

GSETTINGS_BACKEND=memory "$LAUNCHER" >"$E2E_TMP/launcher.log" 2>&1 &
LAUNCHER_PID=$!
a11y() { gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "$@"; }
for _ in $(seq 100); do a11y org.a11y.Bus.GetAddress >/dev/null 2>&1 && break; sleep 0.1; done
check "the accessibility bus is up" a11y org.a11y.Bus.GetAddress
a11y org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null

start_timer "2026-12-15 10:00:00"
a11y_address=$(a11y org.a11y.Bus.GetAddress | sed "s/^('\(.*\)',)$/\1/")
REGISTRY_PID=$(gdbus call --address "$a11y_address" --dest org.freedesktop.DBus \
    --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID org.a11y.atspi.Registry \
    2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p') || true
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2

"$PYTHON" "$E2E_SOURCE/tests/e2e/uninstall_screen_reader.py" "$TIMER_WINDOW" ||
    fail "the timer as a screen reader reads it while the uninstaller asks (above)"

check "the timer runs on" kill -0 "$E2E_TIMER_PID"
check "nothing pressed meanwhile was carried out: no session recorded" test "$(line mhf.his 0)" = 0
close_window "$(timer_window)"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the session that ran through the wait is recorded at close" test "$(line mhf.his 0)" = 1
