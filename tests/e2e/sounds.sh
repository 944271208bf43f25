#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sounds reach the sound output: the timer, started at 12:59:50 with ALSA's default device
# writing the mixed output to a file, greets with the day greeting at once, stays silent, and
# plays the lunch sound at the lunch time of its settings, 13:00:00.
. "$(dirname "$0")/lib.sh"
e2e_setup
sed -i '6s/.*/13:00:00\r/' "$FOLDER/mofft.opt" # lunch
export VAROZ_SOUND_OUTPUT="$E2E_TMP/output.raw"

# nonzero_bytes FILE FROM [TO]: how many bytes of FILE in [FROM, TO) (to its end without TO)
# are not silence.
nonzero_bytes() {
    [ -f "$1" ] || { echo 0; return; }
    head -c "${3:-$(stat -c %s "$1")}" "$1" | tail -c +$(($2 + 1)) | tr -d '\0' | wc -c
}
size() { stat -c %s "$VAROZ_SOUND_OUTPUT"; }

# wait_until H:MM:SS: until the timer's clock shows that time.
wait_until() {
    local target
    target=$(seconds_of "$1")
    for _ in $(seq 300); do
        [ "$(caption_time "$TIMER_WINDOW")" -ge "$target" ] 2>/dev/null && return 0
        sleep 0.05
    done
    fail "the clock did not reach $1"
}

start_timer "2026-12-15 12:59:50"
wait_until 12:59:54
after_greeting=$(size)
wait_until 12:59:58
before_lunch=$(size)
# The idle output is closed, and opened again the file output starts its file anew: the
# greeting's output is set aside, so that the lunch sound is found in the new file, or after
# before_lunch in the old one should the output still be open.
greeting="$E2E_TMP/greeting.raw"
mv "$VAROZ_SOUND_OUTPUT" "$greeting"
wait_until 13:00:04
lunch=$(($(nonzero_bytes "$greeting" "$before_lunch") + $(nonzero_bytes "$VAROZ_SOUND_OUTPUT" 0)))
check "the day greeting reaches the output" test "$(nonzero_bytes "$greeting" 0 "$after_greeting")" -gt 1000
check "then the output is silent" \
    test "$(nonzero_bytes "$greeting" "$after_greeting" "$before_lunch")" -eq 0
check "the lunch sound reaches the output at its time" test "$lunch" -gt 1000
