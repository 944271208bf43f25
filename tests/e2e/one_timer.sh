#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One timer at a time: a second start brings the running timer forward and ends with exit code
# 0, without a window of its own and without touching a data file; of two started at once, one
# runs.
. "$(dirname "$0")/lib.sh"
e2e_setup

data_files="mhf.his mhfai.his mofft.opt mcfft.his"
data_state() { (cd "$FOLDER" && sha256sum $data_files && ls -l --time-style=full-iso $data_files); }
timer_windows() { { xdotool search --onlyvisible --name "ZUL VAROZ|TIMER___" 2>/dev/null || true; } | wc -l; }
hidden() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; }
viewable() { xwininfo -id "$1" | grep -q "Map State: IsViewable"; }

start_timer "2026-12-15 10:00:00"
first=$E2E_TIMER_PID
xdotool windowminimize --sync "$TIMER_WINDOW"
for _ in $(seq 50); do hidden "$TIMER_WINDOW" && break; sleep 0.1; done
check "the first timer's window is iconified" hidden "$TIMER_WINDOW"
before=$(data_state)

at "2026-12-15 10:00:05" "$FOLDER/VAROZ.exe" >"$E2E_TMP/second.log" 2>&1 &
second=$!
wait_exit "$second"
check "the second start ends with exit code 0" test "$EXIT_CODE" = 0
check "the first timer goes on" kill -0 "$first"
for _ in $(seq 50); do hidden "$TIMER_WINDOW" || break; sleep 0.1; done
check "the second start brought the first timer's window back" \
    bash -c "! { xprop -id $TIMER_WINDOW _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }"
check "and it is shown" viewable "$TIMER_WINDOW"
screenshot one-timer-raised "$TIMER_WINDOW"
check "there is one timer window" test "$(timer_windows)" = 1
check "the second start touched no data file" test "$before" = "$(data_state)"
check "and said nothing" test ! -s "$E2E_TMP/second.log"

# Hidden behind another window, the first comes to the front again.
start_uninstaller "2026-12-15 10:00:10"
xdotool windowactivate --sync "$QUORP_WINDOW"
at "2026-12-15 10:00:12" "$FOLDER/VAROZ.exe" >/dev/null 2>&1 &
wait_exit $!
check "a third start ends with exit code 0 too" test "$EXIT_CODE" = 0
for _ in $(seq 50); do [ "$(xdotool getactivewindow)" = "$TIMER_WINDOW" ] && break; sleep 0.1; done
check "the running timer's window is the active one" test "$(xdotool getactivewindow)" = "$TIMER_WINDOW"
close_window "$QUORP_WINDOW"
wait_exit "$E2E_QUORP_PID"

close_window "$TIMER_WINDOW"
wait_exit "$first"
check "the first timer ends with its close, with exit code 0" test "$EXIT_CODE" = 0
E2E_TIMER_PID=

# Two started at once: one runs, the other ends with exit code 0.
at "2026-12-15 11:00:00" "$FOLDER/VAROZ.exe" >/dev/null 2>&1 &
one=$!
at "2026-12-15 11:00:00" "$FOLDER/VAROZ.exe" >/dev/null 2>&1 &
other=$!
wait_window "ZUL VAROZ|TIMER___" >/dev/null
# The other asks the one whose window is up to come forward and ends; under the sanitizers its
# exit (the leak check) can take a while on a loaded machine.
running_timers() {
    local pid count=0
    for pid in $one $other; do kill -0 "$pid" 2>/dev/null && count=$((count + 1)); done
    echo "$count"
}
for _ in $(seq 100); do [ "$(running_timers)" -le 1 ] && break; sleep 0.1; done
check "of two timers started at once, one runs" test "$(running_timers)" = 1
for pid in $one $other; do
    if kill -0 "$pid" 2>/dev/null; then E2E_TIMER_PID=$pid; else wait_exit "$pid"; fi
done
check "the other ended with exit code 0" test "$EXIT_CODE" = 0
check "there is one timer window" test "$(timer_windows)" = 1
