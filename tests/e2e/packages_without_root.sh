#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A user who is neither root nor allowed sudo gets the one apt-get line that installs what is
# missing, and a failure, instead of an attempt that cannot work.
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1 || { echo "needs root and the user nobody"; exit 77; }
command -v sudo >/dev/null 2>&1 && { echo "sudo is installed: nobody would be asked for a password"; exit 77; }
# Somewhere nobody can reach: the tests' own TMPDIR is root's alone.
work=$(mktemp -d -p /tmp)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$E2E_SOURCE/scripts/packages.sh" "$work/"
mkdir "$work/scripts"
printf '. "%s/packages.sh"\nvaroz_install_packages dpkg varoz-missing-one varoz-missing-two\n' "$work" \
    >"$work/scripts/run"
status=0
runuser -u nobody -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin bash "$work/scripts/run" \
    >"$work/out.txt" 2>&1 || status=$?
cat "$work/out.txt"
check "the exit code is not 0" test "$status" != 0
check "the message names the one line to run" \
    grep -qx "    apt-get install --no-install-recommends varoz-missing-one varoz-missing-two" "$work/out.txt"
check "the message says why" grep -q "not root and has no sudo" "$work/out.txt"
check "and which script to run again" grep -q "then run scripts/run again" "$work/out.txt"
