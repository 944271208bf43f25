#!/usr/bin/env bash
# The timer as a screen reader's user meets it: the installed timer on the test's own session bus
# (lib.sh: no installed service is started on it), the desktop's accessibility bus beside it
# (at-spi2-core's bus launcher, started here), switched on as a screen reader switches it on
# (org.a11y.Status IsEnabled), and the timer's accessible tree walked with pyatspi
# (screen_reader.py): every control of the main window named, the day history read as the lines
# of mhf.his, a Stop heard as a text change, Start pressed through its action, and the all-time
# history opened and read with the keyboard alone. A screenshot with the keyboard focus on
# "История:" is kept.
. "$(dirname "$0")/lib.sh"

LAUNCHER=/usr/libexec/at-spi-bus-launcher
[ -x "$LAUNCHER" ] || fail "no $LAUNCHER (at-spi2-core)"
# Debian's python3-pyatspi is for Debian's own interpreter, whatever else is first on the PATH.
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import pyatspi' 2>/dev/null || fail "no pyatspi for $PYTHON (python3-pyatspi)"

e2e_setup

# The accessibility bus ends with the test, before what lib.sh ends (the timer, the session bus).
stop_accessibility_bus() {
    local status=$?
    [ -n "${LAUNCHER_PID:-}" ] && kill "$LAUNCHER_PID" 2>/dev/null
    [ -n "${REGISTRY_PID:-}" ] && kill "$REGISTRY_PID" 2>/dev/null
    (exit "$status")
    e2e_teardown
}
trap stop_accessibility_bus EXIT

# The accessibility bus as a desktop starts it; its settings in memory, not the user's.
GSETTINGS_BACKEND=memory "$LAUNCHER" >"$E2E_TMP/launcher.log" 2>&1 &
LAUNCHER_PID=$!
a11y() { # a11y METHOD ARGUMENT...: a call to the launcher's object
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "$@"
}
for _ in $(seq 100); do a11y org.a11y.Bus.GetAddress >/dev/null 2>&1 && break; sleep 0.1; done
check "the accessibility bus is up" a11y org.a11y.Bus.GetAddress
# What a screen reader does when it starts.
a11y org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
check "it is switched on" \
    test "$(a11y org.freedesktop.DBus.Properties.Get org.a11y.Status IsEnabled)" = "(<true>,)"

# A session recorded today, two days in the all-time history.
printf '1\r\n0:45:00\r\n\r\n\r\n' >"$FOLDER/mhf.his"
printf '2\r\n13.12.2026  -  7:30:00\r\n14.12.2026  -  8:05:00\r\n\r\n' >"$FOLDER/mhfai.his"
start_timer "2026-12-15 09:15:00"
mkdir -p "$E2E_ARTEFACTS"

# The registry of the accessibility bus is started by that bus: its process is ended by its id.
a11y_address=$(a11y org.a11y.Bus.GetAddress | sed "s/^('\(.*\)',)$/\1/")
REGISTRY_PID=$(gdbus call --address "$a11y_address" --dest org.freedesktop.DBus \
    --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID org.a11y.atspi.Registry \
    2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p') || true

"$PYTHON" "$E2E_SOURCE/tests/e2e/screen_reader.py" "$FOLDER" "$TIMER_WINDOW" "$E2E_ARTEFACTS" ||
    fail "the timer as a screen reader reads it (above)"
check "the screenshot with the keyboard focus on История: is kept" \
    test -s "$E2E_ARTEFACTS/keyboard-focus-history.png"

close_window "$(timer_window)"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer closes with exit code 0" test "$EXIT_CODE" = 0
check "and the session Stop recorded stays in mhf.his" test "$(line mhf.his 0)" = 2
