#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The information window opens with its whole frame (caption bar and borders) centred on the
# desktop's work area, as the window manager frames it, not its client area alone, which would
# put it off centre by half the caption bar.
. "$(dirname "$0")/lib.sh"
e2e_setup

start_timer "2026-12-15 09:15:00"
sleep 1.2
click "$TIMER_WINDOW" 324 84 # ?
info=$(wait_window "ZUL Information Window")
sleep 0.5
screenshot information-window-centred "$info"

# The frame: the client's place on the screen less the frame's left and top, the client's size
# plus the frame on both sides.
info_text=$(xwininfo -id "$info")
client_left=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info_text")
client_top=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info_text")
client_width=$(awk '/Width:/ {print $2}' <<<"$info_text")
client_height=$(awk '/Height:/ {print $2}' <<<"$info_text")
read -r frame_left frame_right frame_top frame_bottom \
    <<<"$(xprop -id "$info" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
check "the window manager framed it (caption bar $frame_top px)" test "$frame_top" -gt 0
left=$((client_left - frame_left)) top=$((client_top - frame_top))
width=$((client_width + frame_left + frame_right)) height=$((client_height + frame_top + frame_bottom))

# The desktop's work area, as the window manager gives it.
read -r area_left area_top area_width area_height \
    <<<"$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')"

# Twice the distance between the centres, so that an odd size's half pixel counts as one.
off_x=$(((2 * left + width) - (2 * area_left + area_width)))
off_y=$(((2 * top + height) - (2 * area_top + area_height)))
check "the frame ${width}x${height} at $left,$top is centred across in $area_width (off by $off_x half pixels)" \
    test "${off_x#-}" -le 1
check "the frame is centred down in $area_height (off by $off_y half pixels)" test "${off_y#-}" -le 1
