#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installation on a desktop, in a drive C: folder whose name has everything a desktop entry
# and a shell must quote: the desktop entry, autostart entry and metainfo pass their validators;
# GLib's desktop-entry parser and the launcher ~/.local/bin/varoz start the installed timer,
# whose window class is the entry's StartupWMClass; the entry leaves the menus once the program
# is gone; the icons come in every size with transparency; the autostart entry is there by
# default, gone with --no-autostart, and one the user switched off stays off. Then the tree that
# `cmake --install` lays out.
. "$(dirname "$0")/lib.sh"
e2e_setup

export VAROZ_DRIVE_C="$E2E_TMP/drive c; %f & 'single' \"double\" \$HOME \`tick\` \\back"
FOLDER="$VAROZ_DRIVE_C/Program Files/ZUL/VAROZ"
install_programs
entry="$XDG_DATA_HOME/applications/io.zul.VAROZ.desktop"
autostart="$HOME/.config/autostart/io.zul.VAROZ.desktop"
launcher="$HOME/.local/bin/varoz"

check "the desktop entry passes desktop-file-validate" desktop-file-validate "$entry"
check "the autostart entry is there by default" test -f "$autostart"
check "the autostart entry passes desktop-file-validate" desktop-file-validate "$autostart"
check "the metainfo passes appstreamcli validate" \
    appstreamcli validate --no-net "$XDG_DATA_HOME/metainfo/io.zul.VAROZ.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
    icon="$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/io.zul.VAROZ.png"
    check "the ${size}x${size} icon is ${size} pixels square with transparency" \
        test "$(identify -format '%w %h %A %[fx:p{0,0}.a]' "$icon" 2>/dev/null)" = "$size $size True 0"
done
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
check "the entry names the window class" test -n "$wm_class"

# started_timer HOW: waits for the timer's window; checks that the process is the installed
# VAROZ.exe and that its window has the entry's class; then ends it.
started_timer() {
    local window pid
    window=$(wait_window "ZUL VAROZ|TIMER___")
    pid=$(xdotool getwindowpid "$window")
    check "$1 starts the installed VAROZ.exe" test "$(readlink "/proc/$pid/exe")" = "$FOLDER/VAROZ.exe"
    check "its window's class is the entry's StartupWMClass" \
        grep -q "\"$wm_class\"\$" <<<"$(xprop -id "$window" WM_CLASS)"
    kill -TERM "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
}

gio launch "$entry" >"$E2E_TMP/gio.log" 2>&1 || { cat "$E2E_TMP/gio.log"; fail "gio launch"; }
started_timer "the desktop entry"
"$launcher" >"$E2E_TMP/launcher.log" 2>&1 &
started_timer "the launcher"
(cd / && env -i HOME="$HOME" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
    ALSA_CONFIG_PATH="$ALSA_CONFIG_PATH" PATH="$(dirname "$launcher"):/usr/bin:/bin" varoz >/dev/null 2>&1 &)
started_timer "varoz on a shell's PATH"

# Once the program is gone (as after Quorp), TryExec takes the entry off the menus.
try_exec=$(sed -n 's/^TryExec=//p' "$entry")
check "TryExec names the installed program" test "${try_exec//\\\\/\\}" = "$FOLDER/VAROZ.exe"
mv "$FOLDER/VAROZ.exe" "$E2E_TMP/VAROZ.exe"
check "without the program the entry no longer launches" \
    bash -c '! gio launch "$1" >/dev/null 2>&1' _ "$entry"
mv "$E2E_TMP/VAROZ.exe" "$FOLDER/VAROZ.exe"

install_programs --no-autostart
check "--no-autostart removes the autostart entry" test ! -e "$autostart"
install_programs
check "a reinstall puts it back" test -f "$autostart"
echo "Hidden=true" >>"$autostart"
install_programs
check "an autostart entry switched off in the desktop's settings stays off" \
    grep -qx "Hidden=true" "$autostart"

# The tree for a packager.
prefix="$E2E_TMP/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >/dev/null
for file in bin/varoz libexec/varoz/Quorp libexec/varoz/varoz-hash-password; do
    check "cmake --install lays out $file" test -x "$prefix/$file"
done
for file in share/varoz/ReadMe.txt share/applications/io.zul.VAROZ.desktop \
    share/metainfo/io.zul.VAROZ.metainfo.xml share/icons/hicolor/256x256/apps/io.zul.VAROZ.png; do
    check "cmake --install lays out $file" test -s "$prefix/$file"
done
check "cmake --install lays out the ten sounds" test "$(ls "$prefix/share/varoz/sounds" | wc -l)" = 10
check "the tree's desktop entry passes desktop-file-validate" \
    desktop-file-validate "$prefix/share/applications/io.zul.VAROZ.desktop"
