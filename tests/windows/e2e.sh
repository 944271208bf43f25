#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End to end on Windows, under wine64 on the virtual display that scripts/windows-test starts
# (DISPLAY, WINEPREFIX of its own and wineserver running): the silent installation, a start
# with the ticking caption, Start and Stop writing mhf.his in Windows-1251 with CR LF, the
# command line, a second start, "U" with the uninstaller's quit message, the removal, a missing
# sound; then the settings with the access password, a second start bringing the covered timer
# in front, and the session's end saving the running session.
#   tests/windows/e2e.sh SETUP.exe
set -uo pipefail
setup=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
wine=("$here/scripts/wine-run")
folder="$WINEPREFIX/drive_c/Program Files/ZUL/VAROZ"
timer='C:\Program Files\ZUL\VAROZ\VAROZ.exe'
export ALSA_CONFIG_PATH="$here/scripts/sound-output.conf"
export VAROZ_SOUND_OUTPUT="$WINEPREFIX/sound.raw"
failures=0

check() { # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
    fi
}

# The id of the first window whose name matches, once there is one (within seconds).
window_named() {
    local pattern=$1 seconds=${2:-20} id
    for _ in $(seq $((seconds * 10))); do
        id=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Clicks at a point of a window, from its top-left corner.
click_in() {
    local id=$1 x=$2 y=$3 X=0 Y=0 WIDTH HEIGHT SCREEN WINDOW
    [ -n "$id" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + x)) $((Y + y)) click 1
}

# The installed timer as wine names its process (programs of the Linux build are named after
# their host path).
timer_process='^C:\\Program Files\\ZUL\\VAROZ\\VAROZ\.exe'
# Only this wine prefix's: wine programs of other prefixes on the machine have the same names.
timer_pids() {
    local pid
    for pid in $(pgrep -f "$timer_process"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            echo "$pid"
    done
}
timer_running() { [ -n "$(timer_pids)" ]; }
gone_within() { # gone_within SECONDS COMMAND...: the command fails within that time
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" || return 0
        sleep 0.1
    done
    return 1
}
not() { ! "$@"; }
within() { # within SECONDS COMMAND...: the command succeeds within that time
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
# Every line break of the file is CR LF: as many CRs as LFs, each LF after a CR.
crlf_only() {
    local lf cr
    lf=$(tr -cd '\n' <"$1" | wc -c)
    cr=$(tr -cd '\r' <"$1" | wc -c)
    [ "$lf" -gt 0 ] && [ "$lf" -eq "$cr" ] && [ "$(grep -c $'\r$' "$1")" -eq "$lf" ]
}

# The installation.
"${wine[@]}" "$setup" /S /PASSWORD=2468
check "silent installation exits 0" test $? -eq 0
for file in VAROZ.exe Quorp.exe varoz-report.exe ReadMe.txt mcfft.his mhf.his mhfai.his mofft.opt \
    msetv.wav msptv.wav msond.wav gm.wav gd.wav ge.wav gn.wav bf.wav d.wav s.wav; do
    check "installed $file" test -f "$folder/$file"
done
check "only the salted hash of the password is stored" \
    bash -c "grep -q '^\$argon2id\\$' '$folder/access.hash' && ! grep -q 2468 '$folder/access.hash'"
check "the uninstall entry runs Quorp.exe" bash -c "'${wine[0]}' reg query \
    'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VAROZ' /v UninstallString |
    grep -q 'Quorp.exe'"

# A start: the greeting plays, the caption ticks.
(cd "$folder" && "${wine[@]}" "$timer" >/dev/null 2>&1 &)
main=$(window_named '^ZUL VAROZ version_1\.7\.17\.63 ' 60)
check "the main window is up" test -n "$main"
first=$(xdotool getwindowname "$main" 2>/dev/null)
sleep 2.5
check "the caption ticks" test "$(xdotool getwindowname "$main" 2>/dev/null)" != "$first"
check "the greeting played into the sound output" test -s "$VAROZ_SOUND_OUTPUT"
check "the window titled VAROZ is there for the uninstaller" bash -c "xdotool search --name '^VAROZ\$' >/dev/null"

# Start by its button, Stop by the command line: the day history in Windows-1251, CR LF.
click_in "$main" 84 88
sleep 2.2
"${wine[@]}" "$timer" --stop
check "--stop exits 0" test $? -eq 0
check "mhf.his counts one session" bash -c "head -c 3 '$folder/mhf.his' | cmp -s - <(printf '1\r\n')"
check "mhf.his holds the session's total on line 1" \
    bash -c "sed -n 2p '$folder/mhf.his' | grep -qE '^0:00:0[1-9]'\$'\\r''\$'"
check "mhf.his has CR LF line ends only" crlf_only "$folder/mhf.his"
status=$("${wine[@]}" "$timer" --status 2>/dev/null | tr -d '\r')
check "--status answers" bash -c "[[ '$status' == stopped*sessions\ 1 ]]"

# The report reads the histories and exports without a window, its SVG too.
report='C:\Program Files\ZUL\VAROZ\varoz-report.exe'
"${wine[@]}" "$report" --csv 'C:\report.csv' --svg 'C:\report.svg'
check "the report exports" test $? -eq 0
check "the report's CSV has today's session" \
    bash -c "grep -qE '^$(date +%Y-%m-%d),[1-9][0-9]*,0:00:0' '$WINEPREFIX/drive_c/report.csv'"
check "the report's SVG holds the chart" grep -q '<image .*data:image/png;base64,' \
    "$WINEPREFIX/drive_c/report.svg"

# A second start leaves the first alone and ends.
"${wine[@]}" "$timer" >/dev/null 2>&1
check "a second start ends" test $? -eq 0
check "one timer runs" test "$(timer_pids | wc -l)" -eq 1

# "U": the uninstaller, and the timer waits for it.
click_in "$main" 303 104
dialog=$(window_named '^Удаление ZULTimer$' 30)
check "U starts the uninstaller" test -n "$dialog"
frozen=$(xdotool getwindowname "$main")
sleep 1.5
check "the timer waits for the uninstaller" test "$(xdotool getwindowname "$main")" = "$frozen"
# "ДА >": the quit message to the timer, the removal five seconds later.
click_in "$dialog" 300 95
sleep 7
for file in mhf.his mhfai.his mofft.opt mcfft.his access.hash ReadMe.txt varoz-report.exe; do
    check "removed $file" test ! -e "$folder/$file"
done
check "the timer still waits" timer_running
# "Удалено" ends the uninstaller; the timer takes the quit message and ends, saving nothing.
click_in "$dialog" 215 85
check "the timer ends after the uninstaller" gone_within 15 timer_running
check "the sounds are gone with the timer" test ! -e "$folder/msetv.wav"
check "the day history was not saved again" test ! -e "$folder/mhf.his"

# Installed again, without one of its sounds: the timer does not start, and says why.
"${wine[@]}" "$setup" /S /PASSWORD=2468
check "a second installation exits 0" test $? -eq 0
mv "$folder/gm.wav" "$folder/gm.wav.away"
(cd "$folder" && "${wine[@]}" "$timer" >/dev/null 2>&1 &)
box=$(window_named '^Application Error$' 60)
check "a missing sound is a fatal error's box" test -n "$box"
check "no main window with a missing sound" bash -c "! xdotool search --name '^ZUL VAROZ' >/dev/null"
xdotool windowactivate --sync "$box" key Return 2>/dev/null
check "the timer ends after the fatal box" gone_within 15 timer_running

# The sound back: the timer starts again, in the installation's fresh data files.
mv "$folder/gm.wav.away" "$folder/gm.wav"
start_timer() {
    (cd "$folder" && "${wine[@]}" "$timer" >/dev/null 2>&1 &)
    main=$(window_named '^ZUL VAROZ version_1\.7\.17\.63 ' 60)
}
# Closes the timer by its window, as its close box does, and waits for its end.
close_timer() {
    xdotool windowactivate --sync "$main" key alt+F4 2>/dev/null
    gone_within 15 timer_running
}
# The id of the first shown window whose name matches, once there is one (within seconds).
shown_window_named() {
    local pattern=$1 id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
# Line N (from 1) of a data file, without its CR.
data_line() { sed -n "$2p" "$folder/$1" | tr -d '\r'; }

# The settings: "O", the access password and a new work period, "Сохранить"; the file gets them
# when the timer closes, and only with the password the installation set.
change_work_period() { # change_work_period PASSWORD PERIOD
    local settings
    start_timer
    click_in "$main" 332 60 # O
    settings=$(shown_window_named '^Н а с т р о й к и :$')
    check "O opens the settings" test -n "$settings"
    click_in "$settings" 84 54 # the password box
    xdotool key ctrl+a type --delay 20 "$1"
    click_in "$settings" 84 94 # the work period
    xdotool key ctrl+a type --delay 20 "$2"
    click_in "$settings" 233 48 # Сохранить
    check "the settings window hides on save" \
        gone_within 5 bash -c "xdotool search --onlyvisible --name '^Н а с т р о й к и :\$' >/dev/null"
    check "the timer ends with its close" close_timer
}
change_work_period 1357 0:30:00
check "a wrong password changes nothing" test "$(data_line mofft.opt 2)" = 1:00:00
change_work_period 2468 0:45:00
check "the access password saves the new work period" test "$(data_line mofft.opt 2)" = 0:45:00
check "and keeps the break" test "$(data_line mofft.opt 3)" = 0:15:00
check "mofft.opt has CR LF line ends only" crlf_only "$folder/mofft.opt"

# Covered by another program's window, the timer comes in front of it with a second start.
start_timer
"${wine[@]}" notepad >/dev/null 2>&1 &
notepad=$!
cover=$(shown_window_named 'Notepad$')
xdotool windowactivate --sync "$cover" windowmove --sync "$cover" 0 0 2>/dev/null
# The topmost of the window manager's windows, and whether it is the timer's.
topmost() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*[ ,]//'; }
timer_in_front() { [ "$(topmost)" = "$(printf '0x%x' "$main")" ]; }
check "the timer is covered" not timer_in_front
"${wine[@]}" "$timer" >/dev/null 2>&1
check "the second start ends" test $? -eq 0
check "the second start brought the timer in front" within 5 timer_in_front
check "and it is shown" bash -c "xwininfo -id $main | grep -q 'Map State: IsViewable'"

# The session's end while a session runs: the session is saved. Without --shutdown, wine would
# start the programs of the Run keys afterwards, the timer among them.
click_in "$main" 84 88 # Start
sleep 2.2
"${wine[@]}" wineboot --end-session --shutdown
check "the session's end exits 0" test $? -eq 0
check "mhf.his counts the running session" \
    within 10 bash -c "head -c 3 '$folder/mhf.his' | cmp -s - <(printf '1\r\n')"
check "mhf.his holds its total" bash -c "[[ '$(data_line mhf.his 2)' =~ ^0:00:0[1-9]\$ ]]"
check "mhf.his has CR LF line ends only after the session's end" crlf_only "$folder/mhf.his"
check "the timer ends with the session" gone_within 15 timer_running
kill "$notepad" 2>/dev/null

echo "$failures failed"
[ "$failures" -eq 0 ]
