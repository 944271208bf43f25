# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the screen-reader tests after lib.sh's e2e_setup: the desktop's accessibility bus
# (at-spi2-core's bus launcher) on the test's session bus, its settings in memory, switched on
# as a screen reader switches it on (org.a11y.Status IsEnabled). Its launcher and the registry
# it starts end with the test, before what lib.sh ends.

ACCESSIBILITY_LAUNCHER=/usr/libexec/at-spi-bus-launcher

a11y() { # a11y METHOD ARGUMENT...: a call to the launcher's object
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method "$@"
}

# start_accessibility_bus: the bus up and switched on; its address in A11Y_ADDRESS.
start_accessibility_bus() {
    [ -x "$ACCESSIBILITY_LAUNCHER" ] || fail "no $ACCESSIBILITY_LAUNCHER (at-spi2-core)"
    GSETTINGS_BACKEND=memory "$ACCESSIBILITY_LAUNCHER" >"$E2E_TMP/launcher.log" 2>&1 &
    LAUNCHER_PID=$!
    for _ in $(seq 100); do a11y org.a11y.Bus.GetAddress >/dev/null 2>&1 && break; sleep 0.1; done
    check "the accessibility bus is up" a11y org.a11y.Bus.GetAddress
    a11y org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
    check "it is switched on" \
        test "$(a11y org.freedesktop.DBus.Properties.Get org.a11y.Status IsEnabled)" = "(<true>,)"
    A11Y_ADDRESS=$(a11y org.a11y.Bus.GetAddress | sed "s/^('\(.*\)',)$/\1/")
}

# note_registry: the registry of the accessibility bus, started by that bus once a program
# comes, noted by its process id so that it is ended by that id.
note_registry() {
    REGISTRY_PID=$(gdbus call --address "$A11Y_ADDRESS" --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID org.a11y.atspi.Registry \
        2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p') || true
}

stop_accessibility_bus() {
    [ -n "${LAUNCHER_PID:-}" ] && kill "$LAUNCHER_PID" 2>/dev/null
    [ -n "${REGISTRY_PID:-}" ] && kill "$REGISTRY_PID" 2>/dev/null
    return 0
}
