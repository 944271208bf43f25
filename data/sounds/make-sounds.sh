#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the ten VAROZ voice recordings in this folder.
#
# Needs espeak-ng (with its Russian voice) and sox:
#   apt-get install espeak-ng sox
#
# Every file is mono, 16-bit PCM WAV, 22050 Hz, under three seconds.
# Speech is spoken at a moderate pace, trimmed, given a short fade in
# and out and normalised to -3 dBFS.  The three reminders (end of the
# work period, end of the break, end of the day) start with a soft
# two-tone chime so they are noticed even with the volume turned down.
#
# Usage: data/sounds/make-sounds.sh [OUTPUT_DIR]
#        (OUTPUT_DIR defaults to the folder of this script)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here}
mkdir -p "$out"

for tool in espeak-ng sox; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "make-sounds: '$tool' not found (apt-get install espeak-ng sox)" >&2
        exit 1
    fi
done

RATE=22050
VOICE=${VAROZ_VOICE:-ru}      # espeak-ng voice
SPEED=${VAROZ_SPEED:-140}     # words per minute
PITCH=${VAROZ_PITCH:-42}      # 0..99
MAX_SECONDS=3

# -R: repeatable output (fixed seeds), -D: no dither, so a rerun gives
# byte-identical files.
SOX=(sox -R -D -V1)
FMT=(-r "$RATE" -c 1 -b 16 -e signed-integer)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# speak TEXT SPEED FILE: speech, cleaned up, silence trimmed at both ends.
speak() {
    local text=$1 speed=$2 dst=$3
    espeak-ng -v "$VOICE" -s "$speed" -p "$PITCH" -a 160 -g 1 \
        -w "$work/raw.wav" "$text"
    "${SOX[@]}" "$work/raw.wav" "${FMT[@]}" "$dst" \
        highpass 90 treble -3 \
        silence 1 0.02 0.3% reverse silence 1 0.02 0.3% reverse
}

# chime FILE: two soft bell-like notes, E5 then C5, slightly overlapping.
chime() {
    local dst=$1
    "${SOX[@]}" -n "${FMT[@]}" "$work/note1.wav" \
        synth 0.36 sine 659.26 fade l 0.008 0.36 0.30 vol 0.5
    "${SOX[@]}" -n "${FMT[@]}" "$work/note2.wav" \
        synth 0.46 sine 523.25 fade l 0.008 0.46 0.38 vol 0.5 pad 0.18
    "${SOX[@]}" -m "$work/note1.wav" "$work/note2.wav" "${FMT[@]}" "$dst" \
        lowpass 3000 pad 0 0.06
}

# finish SRC DST: fade in/out, a little tail of silence, -3 dB peak.
finish() {
    local src=$1 dst=$2
    "${SOX[@]}" "$src" "${FMT[@]}" "$dst" \
        pad 0.03 0.12 fade q 0.03 -0 0.15 norm -3
}

# make NAME CHIME(yes/no) TEXT [SPEED]
make() {
    local name=$1 with_chime=$2 text=$3 speed=${4:-$SPEED}
    speak "$text" "$speed" "$work/speech.wav"
    if [[ $with_chime == yes ]]; then
        chime "$work/chime.wav"
        "${SOX[@]}" "$work/chime.wav" "$work/speech.wav" "${FMT[@]}" \
            "$work/joined.wav"
    else
        cp "$work/speech.wav" "$work/joined.wav"
    fi
    finish "$work/joined.wav" "$work/final.wav"

    local len
    len=$(soxi -D "$work/final.wav")
    if ! awk -v l="$len" -v m="$MAX_SECONDS" 'BEGIN { exit !(l < m) }'; then
        echo "make-sounds: $name.wav is ${len}s long, more than ${MAX_SECONDS}s;" \
             "try a higher VAROZ_SPEED" >&2
        exit 1
    fi
    mv "$work/final.wav" "$out/$name.wav"
    printf '%-10s %5.2f s  %s\n' "$name.wav" "$len" "$text"
}

# Greetings, played when the timer starts and at 7:00 / 23:00.
make gm    no  "Доброе утро!"
make gd    no  "Добрый день!"
make ge    no  "Добрый вечер!"
make gn    no  "Доброй ночи!"
# Reminders: end of the work period, end of the break, end of the day.
make msetv yes "Рабочее время заканчивается."
make msptv yes "Перерыв окончен, пора за работу." $((SPEED + 20))
make msond yes "Рабочий день окончен."
# Meals.
make bf    no  "Время завтрака."
make d     no  "Время обеда."
make s     no  "Время ужина."
