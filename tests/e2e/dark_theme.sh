#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The timer under a dark GTK theme on an Xfce desktop, with no Qt setting at all: Qt loads its
# GTK platform theme there, whose palette has dark windows with light text but keeps the
# tooltips pale yellow with black text. Every text of the four windows reads on the pixels of
# their screenshots (a contrast of at least 4.5:1, measured by contrast.py; the screenshots are
# kept as artefacts), and the main window's picture shows the window's background around it.
. "$(dirname "$0")/lib.sh"
[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so ] ||
    { echo "qt6-gtk-platformtheme is not installed"; exit 77; }
[ -d /usr/share/themes/Adwaita-dark ] || { echo "gnome-themes-extra is not installed"; exit 77; }
e2e_setup

export XDG_CURRENT_DESKTOP=XFCE
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE GTK_THEME
mkdir -p "$HOME/.config/gtk-3.0"
printf '[Settings]\ngtk-theme-name=Adwaita-dark\n' >"$HOME/.config/gtk-3.0/settings.ini"

# shot_of NAME WINDOW: the window's client area as a PPM for contrast.py, and as a PNG artefact.
shot_of() {
    sleep 0.5
    screenshot "dark-$1" "$2"
    import -window "$2" -depth 8 "ppm:$E2E_TMP/$1.ppm" || fail "no screenshot of the $1 window"
}

readable() { # readable NAME REGION...: every region of the window NAME's shot reads
    local name=$1
    shift
    check "every text of the $name window reads on its background" \
        python3 "$E2E_SOURCE/tests/e2e/contrast.py" "$E2E_TMP/$name.ppm" "$@"
}

start_timer "2026-12-15 09:15:00"
sleep 1.2
shot_of main "$TIMER_WINDOW"
readable main "Общая работа=24,3,90,13" "История=160,0,55,13" "total=40,20,80,17" \
    "Start=40,55,80,27" "day history=163,19,130,27" "Timer=3,108,33,13" "elapsed=43,108,120,13" \
    "Date=173,108,33,13" "date=213,108,120,13"
pixel() { convert "$E2E_TMP/main.ppm" -crop "1x1+$1+$2" +repage -format '%[hex:p{0,0}]' info:; }
check "the picture has the window's background around it, no box of its own" \
    test "$(pixel 216 56)" = "$(pixel 150 60)"

click "$TIMER_WINDOW" 328 40 # O
settings=$(wait_window "Н а с т р о й к и")
shot_of settings "$settings"
readable settings "Пароль производителя=16,6,129,15" "Рабочее время=16,46,129,15" \
    "Перерыв=160,46,129,15" "work period=19,67,100,15" "Сохранить=200,19,60,19"

click "$TIMER_WINDOW" 180 6 # История:
history=$(wait_window "И с т о р и я")
shot_of history "$history"
readable history "all-time history=11,11,150,40" "C=170,370,13,13"

click "$TIMER_WINDOW" 324 84 # ?
info=$(wait_window "ZUL Information Window")
shot_of information "$info"
readable information "heading=8,8,200,24" "information text=11,43,380,100"
