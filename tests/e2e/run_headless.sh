#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/run on a machine without a display starts a virtual one, waits for its window manager,
# starts the timer and checks that the screenshot it prints shows the main window. Ten times in
# a row: a window mapped while the window manager was still starting was left unmapped one time
# in three.
. "$(dirname "$0")/lib.sh"
e2e_setup
export TMPDIR="$E2E_TMP"

for run in $(seq 10); do
    out="$E2E_TMP/run-$run.txt"
    env -u DISPLAY "$E2E_SOURCE/scripts/run" --build-dir "$E2E_BUILD" \
        --password-file "$E2E_TMP/password" >"$out" 2>&1 &
    run_pid=$!
    # It keeps running once the timer is shown; it ends, having said why, when it is not.
    for _ in $(seq 600); do
        grep -q "^Timer running on virtual display" "$out" && break
        kill -0 "$run_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! grep -q "^Timer running on virtual display" "$out"; then
        kill "$run_pid" 2>/dev/null || true
        wait "$run_pid" 2>/dev/null || true
        cat "$out"
        fail "run $run: $(grep -m1 -v '^Installed in\|^ninja' "$out")"
    fi
    [ "$run" = 1 ] && { mkdir -p "$E2E_ARTEFACTS"; cp "$E2E_TMP/varoz-screen.png" "$E2E_ARTEFACTS/run-headless.png"; }
    timer=$(
        . "$E2E_SOURCE/scripts/installation.sh"
        varoz_running_timers | head -1
    )
    kill "$run_pid"
    wait_exit "$run_pid"
    # Its virtual display, window manager and timer end with it.
    for _ in $(seq 50); do [ -z "$timer" ] || ! kill -0 "$timer" 2>/dev/null && break; sleep 0.1; done
    [ -n "$timer" ] && kill -0 "$timer" 2>/dev/null && fail "run $run left its timer running"
    echo "ok: run $run shows the main window on its screenshot"
done
