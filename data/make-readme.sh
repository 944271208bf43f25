#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds data/ReadMe.txt, the text of the "?" window, from
# data/ReadMe.source.txt.
#
# The source is UTF-8 with LF line ends; the installed file is
# Windows-1251 with CR LF line ends, as the program reads it.
# Lines are kept to MAX_WIDTH characters so they fit the window's text
# box without wrapping.
#
# Needs iconv (libc-bin) and sed.
#
# Usage: data/make-readme.sh [SOURCE [OUTPUT]]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=${1:-$here/ReadMe.source.txt}
dst=${2:-$here/ReadMe.txt}
MAX_WIDTH=52
MAX_LINES=150

fail() { echo "make-readme: $*" >&2; exit 1; }

[[ -r $src ]] || fail "cannot read $src"
if grep -q $'\r' "$src"; then
    fail "$src has CR characters; keep it with LF line ends"
fi

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# iconv fails on any character that Windows-1251 cannot hold.
iconv -f UTF-8 -t CP1251 "$src" > "$tmp"

# Windows-1251 has one byte per character, so byte counts are widths.
too_long=$(LC_ALL=C awk -v max="$MAX_WIDTH" \
    'length($0) > max { printf "  line %d: %d characters\n", NR, length($0) }' "$tmp")
[[ -z $too_long ]] || fail "lines longer than $MAX_WIDTH characters:"$'\n'"$too_long"
lines=$(wc -l < "$tmp")
(( lines <= MAX_LINES )) || fail "$lines lines, more than $MAX_LINES"

sed -i 's/$/\r/' "$tmp"

# Make sure the result reads back to exactly the source text.
if ! iconv -f CP1251 -t UTF-8 "$tmp" | sed 's/\r$//' | cmp -s - "$src"; then
    fail "$dst would not decode back to $src"
fi

mv "$tmp" "$dst"
trap - EXIT
chmod 644 "$dst"
echo "make-readme: wrote $dst ($lines lines, $(wc -c < "$dst") bytes)"
