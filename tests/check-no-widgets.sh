#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when one of the programs given loads Qt Widgets: the unit tests and the logic they link
# are to need no window system toolkit.
status=0
for program in "$@"; do
    libraries=$(ldd "$program") || { echo "cannot list the libraries of $program"; status=1; continue; }
    if printf '%s\n' "$libraries" | grep -q 'libQt6Widgets'; then
        echo "$program loads Qt Widgets"
        status=1
    fi
done
[ $status -eq 0 ] && echo "$# programs checked, none loads Qt Widgets"
exit $status
