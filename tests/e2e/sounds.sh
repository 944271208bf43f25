#!/usr/bin/env bash
# The sounds reach the sound output: the timer, started at 12:59:50 with SDL's disk driver
# writing the mixed output to a file, greets with the day greeting at once, stays silent, and
# plays the lunch sound at the lunch time of its settings, 13:00:00.
. "$(dirname "$0")/lib.sh"
e2e_setup
sed -i '6s/.*/13:00:00\r/' "$FOLDER/mofft.opt" # lunch
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/output.raw"

# nonzero_bytes FROM TO: how many bytes of the output in [FROM, TO) are not silence.
nonzero_bytes() { head -c "$2" "$SDL_DISKAUDIOFILE" | tail -c $(($2 - $1)) | tr -d '\0' | wc -c; }
size() { stat -c %s "$SDL_DISKAUDIOFILE"; }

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
wait_until 13:00:04
after_lunch=$(size)
check "the day greeting reaches the output" test "$(nonzero_bytes 0 "$after_greeting")" -gt 1000
check "then the output is silent" test "$(nonzero_bytes "$after_greeting" "$before_lunch")" -eq 0
check "the lunch sound reaches the output at its time" \
    test "$(nonzero_bytes "$before_lunch" "$after_lunch")" -gt 1000
