#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/uninstall: refuses while the timer runs; removes everything scripts/install added and
# keeps the histories and settings, saying where, for a later install to use again; --purge
# removes them too and the folders left empty, but never a file of the user's.
. "$(dirname "$0")/lib.sh"
e2e_setup
data="$XDG_DATA_HOME"
added=("$FOLDER/VAROZ.exe" "$FOLDER/Quorp.exe" "$FOLDER/ReadMe.txt" "$FOLDER/mcfft.his"
    "$FOLDER/access.hash" "$data/applications/io.zul.VAROZ.desktop"
    "$data/metainfo/io.zul.VAROZ.metainfo.xml" "$HOME/.config/autostart/io.zul.VAROZ.desktop"
    "$HOME/.local/bin/varoz")
for sound in msetv msptv msond gm gd ge gn bf d s; do added+=("$FOLDER/$sound.wav"); done
for size in 16 22 24 32 48 64 128 256; do
    added+=("$data/icons/hicolor/${size}x${size}/apps/io.zul.VAROZ.png")
done
# present: how many of the added files are there.
present() { local n=0 file; for file in "${added[@]}"; do [ -e "$file" ] && n=$((n + 1)); done; echo $n; }
check "the installation added its ${#added[@]} files" test "$(present)" = "${#added[@]}"

start_timer "2026-12-15 09:00:00"
if "$E2E_SOURCE/scripts/uninstall" >"$E2E_TMP/refused.txt" 2>&1; then
    fail "scripts/uninstall removed a running timer"
fi
check "a running timer is named, not removed" grep -q "running (process $E2E_TIMER_PID)" "$E2E_TMP/refused.txt"
check "nothing is removed while it runs" test "$(present)" = "${#added[@]}"
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=

printf '2\r\n0:42:00\r\n1:12:00\r\n' >"$FOLDER/mhf.his"
data_files=$(cat "$FOLDER/mhf.his" "$FOLDER/mhfai.his" "$FOLDER/mofft.opt" | sha256sum)
"$E2E_SOURCE/scripts/uninstall" >"$E2E_TMP/kept.txt"
check "scripts/uninstall removes every file it added" test "$(present)" = 0
check "it keeps the histories and settings" \
    test "$(cat "$FOLDER/mhf.his" "$FOLDER/mhfai.his" "$FOLDER/mofft.opt" | sha256sum)" = "$data_files"
check "it says where it kept them" grep -qF "Kept your histories and settings in $FOLDER:" "$E2E_TMP/kept.txt"
for file in mhf.his mhfai.his mofft.opt; do
    check "it names $file" grep -q "^  $file " "$E2E_TMP/kept.txt"
done

install_programs
check "a new install uses the kept day history" test "$(line mhf.his 2)" = 1:12:00

echo "my notes" >"$FOLDER/notes.txt"
"$E2E_SOURCE/scripts/uninstall" --purge >"$E2E_TMP/purged.txt"
check "--purge removes the histories and settings" \
    test ! -e "$FOLDER/mhf.his" -a ! -e "$FOLDER/mhfai.his" -a ! -e "$FOLDER/mofft.opt"
check "--purge says so" grep -q "Removed the histories and settings too" "$E2E_TMP/purged.txt"
check "--purge leaves a file of the user's and its folder" test -f "$FOLDER/notes.txt"
rm "$FOLDER/notes.txt"
install_programs
"$E2E_SOURCE/scripts/uninstall" --purge >/dev/null
check "--purge removes the folders left empty, up to the drive C: folder" test ! -e "$VAROZ_DRIVE_C"
