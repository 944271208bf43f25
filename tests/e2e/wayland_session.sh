#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A Wayland session without XWayland (weston, headless, no X server for the programs): the timer
# starts on Wayland itself, says in its log what Wayland does not allow, hears the command line,
# and when the compositor goes it ends with a line in the log. Then a session where no window system can be reached at all (neither X nor a Wayland
# compositor): the timer, the report and the uninstaller each end with a line in the log that
# says why, not without a word.
. "$(dirname "$0")/lib.sh"
command -v weston >/dev/null || { echo "weston is not installed"; exit 77; }
e2e_setup
LOG="$HOME/.local/state/varoz/varoz.log"

SOCKET=varoz-wayland-$$
# With its debugging protocols, for weston-screenshooter's picture.
weston --backend=headless-backend.so --socket="$SOCKET" --idle-time=0 --debug --use-pixman \
    >"$E2E_TMP/weston.log" 2>&1 &
WESTON=$!
# The test's own outcome passes through to the teardown.
trap 'code=$?; set +e; [ -n "$WESTON" ] && kill "$WESTON" 2>/dev/null; (exit $code); e2e_teardown' EXIT
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && break; sleep 0.1; done
check "the compositor is up" test -S "$XDG_RUNTIME_DIR/$SOCKET"

# The timer with the compositor as its only display (the subshell becomes the timer).
(
    unset DISPLAY
    export WAYLAND_DISPLAY="$SOCKET"
    at "2026-12-15 10:00:00" "$FOLDER/VAROZ.exe" >"$E2E_TMP/timer.log" 2>&1
) &
E2E_TIMER_PID=$!
for _ in $(seq 100); do grep -q "VAROZ: runs on Wayland" "$LOG" 2>/dev/null && break; sleep 0.1; done
check "the timer says in its log what Wayland does not allow" \
    grep -q "VAROZ: runs on Wayland, which does not let a program keep its window on top" "$LOG"
# The timer hears the command line once it holds its endpoint (a --start before would start a
# timer of its own).
for _ in $(seq 100); do
    (at "2026-12-15 10:00:04" "$FOLDER/VAROZ.exe" --status) >/dev/null 2>&1 && break
    sleep 0.1
done
# The timer's window as the compositor shows it: wayland-timer.png among the artefacts.
sleep 1
mkdir -p "$E2E_ARTEFACTS"
(cd "$E2E_TMP" && WAYLAND_DISPLAY="$SOCKET" weston-screenshooter >/dev/null 2>&1) || true
mv "$E2E_TMP"/wayland-screenshot-*.png "$E2E_ARTEFACTS/wayland-timer.png" 2>/dev/null || true
CODE=0
(at "2026-12-15 10:00:05" "$FOLDER/VAROZ.exe" --start) >"$E2E_TMP/start" 2>&1 || CODE=$?
check "the timer on Wayland takes a Start from the command line" test "$CODE" = 0
check "and is the one that runs" kill -0 "$E2E_TIMER_PID"
sleep 1.5
(at "2026-12-15 10:00:06" "$FOLDER/VAROZ.exe" --status) >"$E2E_TMP/status" 2>&1 || true
check "and runs a session: $(cat "$E2E_TMP/status")" grep -q '^running ' "$E2E_TMP/status"
# The compositor goes: the timer ends, and says so.
kill "$WESTON"
wait "$WESTON" 2>/dev/null || true
WESTON=
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "a timer whose compositor went says so in its log, once" \
    test "$(grep -c "VAROZ: ends: The Wayland connection broke" "$LOG")" = 1

# No window system at all: neither an X server nor a compositor answers.
nowhere() { env -u DISPLAY WAYLAND_DISPLAY=varoz-no-compositor "$@"; }
for program in VAROZ.exe varoz-report Quorp.exe; do
    name=$program
    [ "$program" = VAROZ.exe ] && name=VAROZ
    [ "$program" = Quorp.exe ] && name=Quorp
    CODE=0
    nowhere timeout 30 "$FOLDER/$program" >"$E2E_TMP/$program.out" 2>&1 || CODE=$?
    check "$program without a window system ends (exit $CODE)" test "$CODE" -ne 0 -a "$CODE" -ne 124
    check "$program says why in the log" grep -q "$name: ends: .*no Qt platform plugin" "$LOG"
    check "and what it could not reach" grep -q "$name: .*wayland" "$LOG"
done
cp "$LOG" "$E2E_ARTEFACTS/wayland-session.log"
