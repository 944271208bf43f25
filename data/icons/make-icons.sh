#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the VAROZ pictures in this folder with ImageMagick.
#
#   varoz.ppm      32x32  timer icon, 24-bit RGB (window icon), built into the timer
#   hicolor/SIZE/apps/io.zul.VAROZ.png
#                  the timer icon with transparency in the usual theme sizes from 16x16 to
#                  256x256, named by the application id (desktop entry, menus, task bar)
#   quorp.png      32x32  uninstaller icon, 24-bit RGB
#   image1.pam     54x37  picture of the main window, 24-bit RGB with an alpha channel, built
#                  into the timer
#   image1@2x.pam  108x74 the same picture drawn for twice the pixels, for screens scaled by
#                  more than 1 (the timer scales it down where the scale is between 1 and 2)
#   The pictures built into the timer are binary Netpbm files (the icon a PPM, the main window's
#   picture a PAM, whose alpha channel lets any window background show around the drawing),
#   which the timer reads without Qt's image readers (their first use looks through every image
#   format plugin installed).
#
# Everything is drawn on a large 512-unit canvas and scaled down, which
# gives smooth edges even at 32 pixels.  The 24-bit files without an alpha
# channel are flattened onto the pale yellow of the program's windows (#FFFFE1).
#
# Needs ImageMagick 6 (`convert`) or 7 (`magick`):
#   apt-get install imagemagick
#
# Usage: data/icons/make-icons.sh [OUTPUT_DIR]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here}
mkdir -p "$out"

if command -v magick >/dev/null 2>&1; then
    IM=(magick)
elif command -v convert >/dev/null 2>&1; then
    IM=(convert)
else
    echo "make-icons: ImageMagick not found (apt-get install imagemagick)" >&2
    exit 1
fi

PAPER='#FFFFE1'     # window background of the timer
ICON_SIZES='16 22 24 32 48 64 128 256'
# No timestamps or other metadata, so reruns give identical files.
STRIP=(-strip -define "png:exclude-chunks=date,time")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- Stopwatch (timer icon), 512x512 units -------------------------------
cat > "$work/stopwatch.mvg" <<'MVG'
viewbox 0 0 512 512
stroke-linecap round
stroke-linejoin round
# crown and its stem
fill '#4A5560' stroke '#2B3238' stroke-width 10
roundrectangle 206,18 306,70 14,14
rectangle 236,66 276,104
# side button, at one o'clock
push graphic-context
  translate 256,290
  rotate 40
  roundrectangle -22,-246 22,-196 8,8
pop graphic-context
# case: lime ring, the colour of a running session
fill '#3CC43C' stroke '#1F7A1F' stroke-width 18
circle 256,290 256,88
# dial
fill '#FFFFFF' stroke '#1F7A1F' stroke-width 10
circle 256,290 256,132
# quarter marks
stroke '#2B3238' stroke-width 22
line 256,150 256,186
line 396,290 360,290
line 256,430 256,394
line 116,290 152,290
# minute hand straight up, second hand towards two o'clock
stroke '#2B3238' stroke-width 26
line 256,290 256,178
stroke '#D83A2E' stroke-width 18
line 256,290 348,222
# hub
fill '#2B3238' stroke none
circle 256,290 256,266
MVG

# --- Waste bin (uninstaller icon), 512x512 units -------------------------
cat > "$work/bin.mvg" <<'MVG'
viewbox 0 0 512 512
stroke-linecap round
stroke-linejoin round
# body
fill '#8FA3B3' stroke '#34434F' stroke-width 22
polygon 118,168 394,168 360,484 152,484
# ribs
stroke '#34434F' stroke-width 22
line 196,216 208,440
line 256,216 256,440
line 316,216 304,440
# lid with handle
fill '#A9BBC8' stroke '#34434F' stroke-width 22
roundrectangle 200,40 312,96 16,16
roundrectangle 80,88 432,150 18,18
MVG

# --- Hourglass beside an alarm clock (information window), 432x296 ------
cat > "$work/scene.mvg" <<'MVG'
viewbox 0 0 432 296
stroke-linecap round
stroke-linejoin round
# hourglass: glass
fill '#EAF6FF' stroke '#5A7F99' stroke-width 10
path 'M 56,48 L 184,48 C 184,110 132,132 128,148 C 132,164 184,186 184,248 L 56,248 C 56,186 108,164 112,148 C 108,132 56,110 56,48 Z'
# sand left on top, the falling stream and the heap below
fill '#E8B545' stroke none
path 'M 82,92 L 158,92 C 150,116 124,128 120,142 C 116,128 90,116 82,92 Z'
stroke '#E8B545' stroke-width 6
line 120,146 120,222
stroke none
path 'M 66,242 C 80,206 104,196 120,194 C 136,196 160,206 174,242 Z'
# wooden plates and posts
fill '#9A5B2A' stroke '#5E3515' stroke-width 8
roundrectangle 32,22 208,50 10,10
roundrectangle 32,246 208,274 10,10
line 44,50 44,246
line 196,50 196,246
# alarm clock: bells, legs, case, dial, hands
fill '#D83A2E' stroke '#7A1D16' stroke-width 8
path 'M 246,92 A 46,46 0 0 1 304,40 Z'
path 'M 396,92 A 46,46 0 0 0 338,40 Z'
stroke '#4A5560' stroke-width 14
line 270,250 252,276
line 372,250 390,276
fill '#D83A2E' stroke '#7A1D16' stroke-width 10
circle 321,164 321,66
fill '#FFFFFF' stroke '#7A1D16' stroke-width 6
circle 321,164 321,88
stroke '#2B3238' stroke-width 14
line 321,164 321,110
line 321,164 358,182
fill '#2B3238' stroke none
circle 321,164 321,152
MVG

# render MVG W H SIZE OUT rgb|rgba: draw the MVG on a W x H canvas, then
# scale it down to SIZE; "rgb" (PNG) and "ppm" flatten onto $PAPER and write
# 24-bit RGB, "rgba" (PNG) and "pam" keep the transparent background.
render() {
    local mvg=$1 w=$2 h=$3 size=$4 dst=$5 mode=$6
    local args=(-size "${w}x${h}" xc:none -draw "$(<"$mvg")"
                -filter Lanczos -resize "$size!")
    if [[ $mode == pam ]]; then
        "${IM[@]}" "${args[@]}" -depth 8 "${STRIP[@]}" "PAM:$dst"
    elif [[ $mode == ppm ]]; then
        "${IM[@]}" "${args[@]}" -background "$PAPER" -alpha remove -alpha off -depth 8 \
            "${STRIP[@]}" "PPM:$dst"
    elif [[ $mode == rgb ]]; then
        "${IM[@]}" "${args[@]}" -background "$PAPER" -alpha remove \
            -alpha off -type TrueColor -depth 8 "${STRIP[@]}" "PNG24:$dst"
    else
        "${IM[@]}" "${args[@]}" -depth 8 "${STRIP[@]}" "PNG32:$dst"
    fi
}

render "$work/stopwatch.mvg" 512 512 32x32   "$out/varoz.ppm"     ppm
for size in $ICON_SIZES; do
    mkdir -p "$out/hicolor/${size}x${size}/apps"
    render "$work/stopwatch.mvg" 512 512 "${size}x${size}" \
        "$out/hicolor/${size}x${size}/apps/io.zul.VAROZ.png" rgba
done
render "$work/bin.mvg"       512 512 32x32   "$out/quorp.png"     rgb
render "$work/scene.mvg"     432 296 54x37   "$out/image1.pam"    pam
render "$work/scene.mvg"     432 296 108x74  "$out/image1@2x.pam" pam

for f in "$out"/varoz.ppm "$out"/quorp.png "$out"/image1.pam "$out"/image1@2x.pam \
    "$out"/hicolor/*/apps/io.zul.VAROZ.png; do
    "${IM[@]}" "$f" -format "${f#"$out"/} %wx%h %[channels] %b\n" info:
done
