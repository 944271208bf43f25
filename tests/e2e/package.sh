#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package on this machine, as a user meets it. scripts/package builds it (lintian
# with no error or warning, hardening-check on the programs); apt installs it; /usr/bin/varoz,
# started for a new user, sets up the user's folder, asks for the password (screenshot kept) and
# records a session that varoz-report reads back. A package of a higher version installed while
# the timer runs leaves it running on its old program with its data untouched, and the next
# start takes the new program; the session is still there. The uninstaller's "ДА >" empties the
# folder, the menu entry stays and starts the timer, which sets the folder up afresh. apt purge
# then touches nothing in the home folder. The machine is left with the packages it had.
. "$(dirname "$0")/lib.sh"
if [ "${E2E_SANITIZE:-OFF}" = ON ]; then
    echo "skipped: the sanitizer build's programs are not what the package ships"
    exit 77
fi
if [ "$(id -u)" != 0 ]; then
    echo "skipped: installing a package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' varoz 2>/dev/null | grep -qv 'not-installed'; then
    echo "skipped: a varoz package is installed on this machine, which this test would replace"
    exit 77
fi

e2e_setup --no-install
unset VAROZ_DRIVE_C
FOLDER="$XDG_DATA_HOME/ZUL/drive_c/Program Files/ZUL/VAROZ"
mkdir -p "$E2E_ARTEFACTS"

# The packages this machine has now; whatever the test adds goes again at its end.
installed_packages() { dpkg-query -W -f='${db:Status-Status} ${Package}:${Architecture}\n' |
    awk '$1 == "installed" { print $2 }' | sort; }
installed_packages >"$E2E_TMP/packages.before"
restore_machine() {
    if dpkg-query -W -f='${Status}' varoz 2>/dev/null | grep -qv 'not-installed'; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq varoz >/dev/null 2>&1
    fi
    installed_packages >"$E2E_TMP/packages.after"
    mapfile -t added < <(comm -13 "$E2E_TMP/packages.before" "$E2E_TMP/packages.after")
    if [ ${#added[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${added[@]}" >/dev/null 2>&1
    fi
}
trap 'status=$?; restore_machine; (exit $status); e2e_teardown' EXIT

apt_install() { # apt_install DEB: as a user installs a downloaded package
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$1" \
        >"$E2E_TMP/apt.log" 2>&1 || { cat "$E2E_TMP/apt.log"; fail "apt-get install $1"; }
}

# HOME's files as the user has them: names, kinds, sizes, modes, link targets and contents;
# openbox's own cache left out.
home_listing() {
    (cd "$HOME" && find . -path ./.cache -prune -o -printf '%p %y %s %m %l\n' | sort)
    (cd "$HOME" && find . -path ./.cache -prune -o -type f -print0 | sort -z |
        xargs -0 -r sha256sum)
}

# The package, built and checked.
version=$(project_version)
log="$E2E_ARTEFACTS/package.log"
"$E2E_SOURCE/scripts/package" --build-dir "$E2E_BUILD/package" >"$log" 2>&1 ||
    { tail -n 40 "$log"; fail "scripts/package"; }
sed -n '/^== lintian/,/^lintian: /p' "$log"
deb=$(tail -n 1 "$log")
check "the package is named by the project's version" \
    test "$(basename "$deb")" = "varoz_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
check "lintian reports no error and no warning" grep -qx "lintian: no error and no warning" "$log"
check "hardening-check passes on the programs" \
    test "$(grep -c ' no, .*found!$' "$log")" = 0 -a "$(grep -c '^ Position Independent Executable: yes' "$log")" = 5
depends=$(dpkg-deb -f "$deb" Depends)
check "it depends on the layout's font and the shared libraries" \
    grep -q "fonts-liberation2.*libasound2.*libqt6widgets6.*libsodium" <<<"$depends"

apt_install "$deb"
check "/usr/bin/varoz --version names the package's version" \
    test "$(/usr/bin/varoz --version)" = "varoz $version"
echo "/usr/bin/varoz --version: $(/usr/bin/varoz --version)"
check "the manual pages are installed" test -f /usr/share/man/man1/varoz.1.gz -a \
    -f /usr/share/man/man1/varoz-report.1.gz
check "the menu entry is installed and valid" \
    desktop-file-validate /usr/share/applications/io.zul.VAROZ.desktop

# A new user starts the timer.
at "2026-12-15 08:00:00" /usr/bin/varoz >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
password_window=$(wait_window "П а р о л ь")
sleep 0.3
screenshot package-first-start-password "$password_window"
type_password "$password_window" "$E2E_PASSWORD" "$E2E_PASSWORD"
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "the folder's timer is a link to /usr/bin/varoz" test "$(readlink "$FOLDER/VAROZ.exe")" = /usr/bin/varoz
check "its sounds are links into /usr/share/varoz" \
    test "$(readlink "$FOLDER/gm.wav")" = /usr/share/varoz/sounds/gm.wav
check "the password's hash is the user's alone" test "$(stat -c %a "$FOLDER/access.hash")" = 600
check "the autostart entry is valid" \
    desktop-file-validate "$HOME/.config/autostart/io.zul.VAROZ.desktop"
screenshot package-timer "$TIMER_WINDOW"
click "$TIMER_WINDOW" 80 68 # Start
sleep 2.2
click "$TIMER_WINDOW" 80 68 # Stop
check "Stop records the session" test "$(line mhf.his 0)" = 1
first=$(seconds_of "$(line mhf.his 1)")

# read_back: the day totals varoz-report exports, without a display.
read_back() {
    (unset DISPLAY; at "2026-12-15 09:00:00" /usr/bin/varoz-report --csv "$E2E_TMP/days.csv") ||
        fail "varoz-report --csv"
    tr -d '\r' <"$E2E_TMP/days.csv"
}
check "varoz-report reads the session back" \
    grep -qx "2026-12-15,$first,$(line mhf.his 1)" <<<"$(read_back)"

# The upgrade while the timer runs.
repacked="$E2E_TMP/repacked"
dpkg-deb -R "$deb" "$repacked"
sed -i "s/^Version: .*/Version: $version.1/" "$repacked/DEBIAN/control"
dpkg-deb --root-owner-group -b "$repacked" "$E2E_TMP/varoz_$version.1.deb" >/dev/null
data_sums() { (cd "$FOLDER" && sha256sum mhf.his mhfai.his mofft.opt access.hash); }
before=$(data_sums)
apt_install "$E2E_TMP/varoz_$version.1.deb"
check "the package is now at $version.1" test "$(dpkg-query -W -f='${Version}' varoz)" = "$version.1"
check "the timer runs on" kill -0 "$E2E_TIMER_PID"
check "on the program it started with" \
    test "$(readlink "/proc/$E2E_TIMER_PID/exe")" = "/usr/bin/varoz (deleted)"
check "its data files are untouched" test "$(data_sums)" = "$before"
click "$TIMER_WINDOW" 80 68 # Start
sleep 1.2
click "$TIMER_WINDOW" 80 68 # Stop
check "it records on after the upgrade" test "$(line mhf.his 0)" = 2
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
check "and closes with exit code 0" test "$EXIT_CODE" = 0

at "2026-12-15 08:30:00" /usr/bin/varoz >"$E2E_TMP/timer.log" 2>&1 &
E2E_TIMER_PID=$!
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "the next start takes the new program" test "$(readlink "/proc/$E2E_TIMER_PID/exe")" = /usr/bin/varoz
check "and asks no password" \
    test -z "$(xdotool search --onlyvisible --name "П а р о л ь" 2>/dev/null || true)"
close_window "$TIMER_WINDOW"
wait_exit "$E2E_TIMER_PID"
E2E_TIMER_PID=
check "the sessions are still there for the report" \
    grep -qx "2026-12-15,$(seconds_of "$(line mhf.his 2)"),$(line mhf.his 2)" <<<"$(read_back)"

# The uninstaller of the packaged system: the folder emptied, the menu entry still there.
start_uninstaller "2026-12-15 18:00:00"
click "$QUORP_WINDOW" 296 76 # ДА >
sleep 6.5
check "\"ДА >\" removes the eighteen files" test "$(count_installed)" = 0
click "$QUORP_WINDOW" 212 64 # Удалено
wait_exit "$E2E_QUORP_PID"
check "the menu entry stays" test -f /usr/share/applications/io.zul.VAROZ.desktop
gio launch /usr/share/applications/io.zul.VAROZ.desktop >"$E2E_TMP/gio.log" 2>&1 ||
    { cat "$E2E_TMP/gio.log"; fail "gio launch"; }
# The uninstaller took the password's hash with the folder's files: the start asks again.
password_window=$(wait_window "П а р о л ь")
type_password "$password_window" "$E2E_PASSWORD" "$E2E_PASSWORD"
TIMER_WINDOW=$(wait_window "ZUL VAROZ|TIMER___")
check "the menu entry's timer sets the folder up afresh" test "$(count_installed)" = 18
E2E_TIMER_PID=$(xdotool getwindowpid "$TIMER_WINDOW")
close_window "$TIMER_WINDOW"
for _ in $(seq 100); do kill -0 "$E2E_TIMER_PID" 2>/dev/null || break; sleep 0.1; done
E2E_TIMER_PID=

# Removal.
home_before=$(home_listing)
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq varoz >"$E2E_TMP/apt.log" 2>&1 ||
    { cat "$E2E_TMP/apt.log"; fail "apt-get purge varoz"; }
check "apt purge removes the programs" test ! -e /usr/bin/varoz -a ! -e /usr/share/varoz
check "and touches nothing in the home folder" test "$(home_listing)" = "$home_before"
check "where the user's data stays" test -f "$FOLDER/mhf.his" -a -f "$FOLDER/access.hash"
