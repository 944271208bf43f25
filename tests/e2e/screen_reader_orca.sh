#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The timer as a user of the Orca screen reader hears it: the installed timer on the test's own
# session bus with the desktop's accessibility bus beside it, Debian's Orca speaking through
# speech-dispatcher and espeak-ng (its sound to ALSA's null output of the tests), the timer driven
# by keys with xdotool, and what Orca spoke read from Orca's own record (screen_reader_orca.py):
# the total's caption once, the one-letter buttons by what they do, the password never, every
# line of the all-time history by the arrow keys, a reminder that takes no key typed into another
# window and leaves the focus where it was, and a Stop from the command line told as a
# notification. Orca's record is kept as e2e-artefacts/orca-speech.txt.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/accessibility_bus.sh"

command -v orca >/dev/null || fail "no orca"
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
    fail "no espeak-ng for speech-dispatcher (speech-dispatcher-espeak-ng)"
PYTHON=/usr/bin/python3

e2e_setup

# end_process PID: ends the process by its id, waiting up to five seconds before it is killed.
end_process() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

end_test() {
    local status=$?
    set +e
    if [ -s "${ORCA_RECORD:-}" ]; then
        mkdir -p "$E2E_ARTEFACTS"
        grep -a "SPEECH OUTPUT" "$ORCA_RECORD" >"$E2E_ARTEFACTS/orca-speech.txt"
        # The whole record and Orca's own output only when the test failed.
        [ "$status" = 0 ] || cp "$ORCA_RECORD" "$E2E_TMP/orca.out" "$E2E_ARTEFACTS/"
    fi
    [ -n "${ORCA_PID:-}" ] && end_process "$ORCA_PID"
    [ -n "${SPEECH_PID:-}" ] && end_process "$SPEECH_PID"
    stop_accessibility_bus
    (exit "$status")
    e2e_teardown
}
trap end_test EXIT
start_accessibility_bus

# speech-dispatcher on the test's own settings, at its usual place in the runtime folder where
# Orca finds it: espeak-ng to ALSA, whose default device is the tests' null output. Started here
# rather than spawned by Orca's first words, whose wait for the spawned server can outlast
# Orca's patience on a busy machine.
SPEECH_CONFIG="$E2E_TMP/config/speech-dispatcher"
mkdir -p "$SPEECH_CONFIG" "$E2E_TMP/speech-dispatcher"
cat >"$SPEECH_CONFIG/speechd.conf" <<CONF
LogLevel 3
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
CONF
speech-dispatcher --run-single --timeout 0 --config-dir "$SPEECH_CONFIG" \
    --log-dir "$E2E_TMP/speech-dispatcher" --pid-file "$E2E_TMP/speech-dispatcher.pid" \
    >"$E2E_TMP/speech-dispatcher.out" 2>&1 &
SPEECH_PID=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ] && break; sleep 0.1; done
check "speech-dispatcher is up" test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"

# A session recorded today; a work period of 0:05:20, whose first reminder comes 20 seconds into
# a session; three days in the all-time history, which its window shows whole.
printf '1\r\n0:45:00\r\n' >"$FOLDER/mhf.his"
for _ in $(seq 214); do printf '\r\n'; done >>"$FOLDER/mhf.his"
printf 'opt\r\n0:05:20\r\n0:15:00\r\n15.12.2026\r\n\r\n\r\n\r\n\r\n' >"$FOLDER/mofft.opt"
printf '3\r\n12.12.2026  -  6:10:00\r\n13.12.2026  -  7:30:00\r\n14.12.2026  -  8:05:00\r\n\r\n' \
    >"$FOLDER/mhfai.his"

ORCA_RECORD="$E2E_TMP/orca.log"
mkdir -p "$E2E_TMP/orca"
GSETTINGS_BACKEND=memory "$PYTHON" "$E2E_SOURCE/tests/e2e/orca_recorded.py" "$ORCA_RECORD" \
    "$E2E_TMP/orca" >"$E2E_TMP/orca.out" 2>&1 &
ORCA_PID=$!
for _ in $(seq 300); do grep -q "SPEECH OUTPUT: 'Screen reader on" "$ORCA_RECORD" 2>/dev/null && break; sleep 0.1; done
check "Orca is on" grep -q "SPEECH OUTPUT: 'Screen reader on" "$ORCA_RECORD"

start_timer "2026-12-15 09:15:00"
note_registry

"$PYTHON" "$E2E_SOURCE/tests/e2e/screen_reader_orca.py" "$FOLDER" "$TIMER_WINDOW" "$ORCA_RECORD" \
    "$E2E_TMP" || fail "the timer as Orca speaks it (above)"

close_window "$(timer_window)"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the timer closes with exit code 0" test "$EXIT_CODE" = 0
