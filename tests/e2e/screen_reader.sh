#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The timer as a screen reader's user meets it: the installed timer on the test's own session bus
# (lib.sh: no installed service is started on it), the desktop's accessibility bus beside it
# (at-spi2-core's bus launcher, started here), switched on as a screen reader switches it on
# (org.a11y.Status IsEnabled), and the timer's accessible tree walked with pyatspi
# (screen_reader.py): every control of the main window named, the day history read as the lines
# of mhf.his, a Stop heard as a text change, Start pressed through its action, and the all-time
# history opened and read with the keyboard alone. A screenshot with the keyboard focus on
# "История:" is kept.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/accessibility_bus.sh"

# Debian's python3-pyatspi is for Debian's own interpreter, whatever else is first on the PATH.
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import pyatspi' 2>/dev/null || fail "no pyatspi for $PYTHON (python3-pyatspi)"

e2e_setup

# The accessibility bus ends with the test, before what lib.sh ends (the timer, the session bus).
end_test() {
    local status=$?
    stop_accessibility_bus
    (exit "$status")
    e2e_teardown
}
trap end_test EXIT
start_accessibility_bus

# A session recorded today, two days in the all-time history.
printf '1\r\n0:45:00\r\n\r\n\r\n' >"$FOLDER/mhf.his"
printf '2\r\n13.12.2026  -  7:30:00\r\n14.12.2026  -  8:05:00\r\n\r\n' >"$FOLDER/mhfai.his"
start_timer "2026-12-15 09:15:00"
mkdir -p "$E2E_ARTEFACTS"

note_registry

"$PYTHON" "$E2E_SOURCE/tests/e2e/screen_reader.py" "$FOLDER" "$TIMER_WINDOW" "$E2E_ARTEFACTS" ||
    fail "the timer as a screen reader reads it (above)"
check "the screenshot with the keyboard focus on История: is kept" \
    test -s "$E2E_ARTEFACTS/keyboard-focus-history.png"

close_window "$(timer_window)"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer closes with exit code 0" test "$EXIT_CODE" = 0
check "and the session Stop recorded stays in mhf.his" test "$(line mhf.his 0)" = 2
