#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An update updates: after a change to the sources, scripts/install builds before it copies, so
# the installed program is the new one; the reinstall puts back the programs, sounds, ReadMe.txt
# and icons and keeps the data files and the access password. The test builds a copy of the
# sources in a build folder of its own.
. "$(dirname "$0")/lib.sh"
# The copy is built without sanitizers whatever the build under test: in a sanitizer build this
# would be the normal build's test over again.
if grep -q '^VAROZ_SANITIZE:BOOL=ON$' "$E2E_BUILD/CMakeCache.txt"; then
    echo "skipped in the sanitizer build: the test builds a copy of its own"
    exit 77
fi
e2e_setup

source_copy="$E2E_TMP/source"
build="$E2E_TMP/build"
mkdir -p "$source_copy"
tar -C "$E2E_SOURCE" --exclude=./build --exclude=./.git -cf - . | tar -C "$source_copy" -xf -
# A Debug build without the tests compiles fastest; scripts/install builds in it as it finds it.
cmake -S "$source_copy" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVAROZ_TESTS=OFF >/dev/null
"$source_copy/scripts/install" --build-dir "$build" >"$E2E_TMP/install-1.log" 2>&1 ||
    { cat "$E2E_TMP/install-1.log"; fail "the first installation from the copy"; }

mark="VAROZ update mark $RANDOM$RANDOM"
check "the installed timer is not yet the changed one" \
    test "$(grep -c "$mark" "$FOLDER/VAROZ.exe")" = 0
program_before=$(sha256sum <"$FOLDER/VAROZ.exe")

# The user's work, and installed files that went astray.
printf '1\r\n0:42:00\r\n' >"$FOLDER/mhf.his"
printf '1\r\n14.12.2026  -  7:30:00\r\n' >"$FOLDER/mhfai.his"
printf 'opt\r\n0:50:00\r\n0:10:00\r\n15.12.2026\r\n7:00:00\r\n12:00:00\r\n18:00:00\r\n' \
    >"$FOLDER/mofft.opt"
data_before=$(cat "$FOLDER/mhf.his" "$FOLDER/mhfai.his" "$FOLDER/mofft.opt" | sha256sum)
hash_before=$(sha256sum <"$FOLDER/access.hash")
: >"$FOLDER/gm.wav"
echo "an old text" >"$FOLDER/ReadMe.txt"
icons="$XDG_DATA_HOME/icons/hicolor"
rm "$icons/48x48/apps/io.zul.VAROZ.png"
mkdir -p "$icons/32x32/apps"
cp "$E2E_SOURCE/data/icons/hicolor/32x32/apps/io.zul.VAROZ.png" "$icons/32x32/apps/varoz.png" # the icon's old name

# The change: a text the new program carries.
printf '\n[[gnu::used]] static const char updateMark[] = "%s";\n' "$mark" >>"$source_copy/timer/main.cpp"
"$source_copy/scripts/install" --build-dir "$build" >"$E2E_TMP/install-2.log" 2>&1 ||
    { cat "$E2E_TMP/install-2.log"; fail "the reinstallation after the change"; }

check "the reinstall built the changed source" grep -q "timer/CMakeFiles/timer.dir/main.cpp.o" \
    "$E2E_TMP/install-2.log"
check "the installed timer is the changed one" grep -q "$mark" "$FOLDER/VAROZ.exe"
check "the installed timer was replaced" test "$(sha256sum <"$FOLDER/VAROZ.exe")" != "$program_before"
check "the sound is put back" cmp -s "$FOLDER/gm.wav" "$E2E_SOURCE/data/sounds/gm.wav"
check "ReadMe.txt is put back" cmp -s "$FOLDER/ReadMe.txt" "$E2E_SOURCE/data/ReadMe.txt"
check "the icon is put back" cmp -s "$icons/48x48/apps/io.zul.VAROZ.png" \
    "$E2E_SOURCE/data/icons/hicolor/48x48/apps/io.zul.VAROZ.png"
check "the icon of the old name is gone" test ! -e "$icons/32x32/apps/varoz.png"
check "the histories and settings are kept" \
    test "$(cat "$FOLDER/mhf.his" "$FOLDER/mhfai.his" "$FOLDER/mofft.opt" | sha256sum)" = "$data_before"
check "the access password is kept" test "$(sha256sum <"$FOLDER/access.hash")" = "$hash_before"

# Nothing changed since: the build has nothing to do and the program stays as it is.
program_after=$(sha256sum <"$FOLDER/VAROZ.exe")
"$source_copy/scripts/install" --build-dir "$build" >"$E2E_TMP/install-3.log" 2>&1 ||
    { cat "$E2E_TMP/install-3.log"; fail "the third installation"; }
check "an install without a change builds nothing" grep -q "no work to do" "$E2E_TMP/install-3.log"
check "and installs the same program" test "$(sha256sum <"$FOLDER/VAROZ.exe")" = "$program_after"

# A configure that failed (a package missing) leaves a cache and no build files: the install says
# which package is missing, and once it is there the next install configures again.
fresh="$E2E_TMP/fresh-build"
status=0
PKG_CONFIG_LIBDIR=/nonexistent "$source_copy/scripts/install" --build-dir "$fresh" \
    >"$E2E_TMP/install-4.log" 2>&1 || status=$?
check "an install whose configure fails fails" test "$status" != 0
check "and names the package missing" grep -q "packages are missing: libasound2-dev" "$E2E_TMP/install-4.log"
rm "$build/build.ninja"
"$source_copy/scripts/install" --build-dir "$build" >"$E2E_TMP/install-5.log" 2>&1 ||
    { cat "$E2E_TMP/install-5.log"; fail "the install after a configure that failed"; }
check "an install into a build folder without build files configures it again" \
    test -f "$build/build.ninja"

# The new program starts.
start_timer "2026-12-15 09:00:00"
check "the updated timer starts and shows its window" test -n "$TIMER_WINDOW"
