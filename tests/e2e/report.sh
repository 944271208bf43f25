#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed history report: its exports from the command line with no display at all, its
# refusals of bad dates, unwritable files and an unreadable history, and its window, whose
# screenshot is kept as a test artefact with the exported chart.
. "$(dirname "$0")/lib.sh"
e2e_setup

check "the report is installed beside the timer" test -x "$FOLDER/varoz-report"
entry="$XDG_DATA_HOME/applications/io.zul.VAROZ.Report.desktop"
check "its desktop entry starts the installed report" \
    grep -qxF "TryExec=$FOLDER/varoz-report" "$entry"
check "its desktop entry is valid" desktop-file-validate "$entry"

# Three closed days, one damaged line and one entry past line 0's count; the stored day 17.12
# has two sessions, 3:45:00 in all.
printf '%s\r\n' 2 "14.12.2026  -  8:00:00" "15.12.2026  -  6:30:00" "a damaged line" \
    "16.12.2026  -  7:15:30" "" >"$FOLDER/mhfai.his"
printf '%s\r\n' 2 1:00:00 3:45:00 "" >"$FOLDER/mhf.his"
printf '%s\r\n' opt 1:00:00 0:15:00 17.12.2026 8:00:00 13:00:00 19:00:00 "" >"$FOLDER/mofft.opt"

report() { # report ARGUMENT...: the installed report on 20.12.2026 with no display; its exit
    # code in STATUS, its stderr in $E2E_TMP/report.err
    STATUS=0
    (unset DISPLAY; at "2026-12-20 10:00:00" "$FOLDER/varoz-report" "$@") \
        >/dev/null 2>"$E2E_TMP/report.err" || STATUS=$?
}
out="$E2E_TMP/out"
mkdir -p "$out"

report --csv "$out/days.csv" --png "$out/chart.png" --svg "$out/chart.svg" --from 2026-12-01
check "the exports end with exit code 0 ($(cat "$E2E_TMP/report.err"))" test "$STATUS" = 0
check "the damaged line is counted on stderr" grep -q "1 damaged lines skipped" "$E2E_TMP/report.err"
check "the CSV holds the days of the range, the stored day with its running total" \
    diff <(printf '%s\r\n' date,seconds,duration 2026-12-14,28800,8:00:00 \
        2026-12-15,23400,6:30:00 2026-12-16,26130,7:15:30 2026-12-17,13500,3:45:00) \
    "$out/days.csv"
check "the PNG is a 900x360 image" test "$(identify -format '%m %w %h' "$out/chart.png")" = "PNG 900 360"
check "the PNG has bars" sh -c "convert '$out/chart.png' -format %c histogram:info:- | grep -qi '#2E7D32'"
mkdir -p "$E2E_ARTEFACTS"
cp "$out/chart.png" "$E2E_ARTEFACTS/report-chart.png"
cp "$out/chart.svg" "$E2E_ARTEFACTS/report-chart.svg"

# The SVG's bars, left to right, as high as the four totals say (8:00:00 is the top of the axis).
mapfile -t heights < <(grep -A3 'fill="#2e7d32"' "$out/chart.svg" | sed -n 's/.*<rect .* height="\([0-9]*\)".*/\1/p')
check "the SVG has four bars (${heights[*]})" test "${#heights[@]}" = 4
totals=(28800 23400 26130 13500)
for i in 0 1 2 3; do
    expected=$((heights[0] * totals[i] / 28800))
    check "bar $i is ${heights[i]} high, about $expected" test $((heights[i] - expected)) -ge -1 -a $((heights[i] - expected)) -le 1
done

report --csv "$out/to.csv" --to 15.12.2026
check "--to alone: from the first recorded day to that day" \
    diff <(printf '%s\r\n' date,seconds,duration 2026-12-14,28800,8:00:00 2026-12-15,23400,6:30:00) \
    "$out/to.csv"

report --csv "$out/bad.csv" --from 2026-02-30
check "a bad date ends with exit code 2" test "$STATUS" = 2
check "a bad date is named" grep -q "'2026-02-30' is not a date" "$E2E_TMP/report.err"
report --svg "$out/bad.svg" --from 2026-12-20 --to 2026-12-19
check "a range the wrong way round ends with exit code 2" test "$STATUS" = 2
report --csv "$E2E_TMP/missing/days.csv"
check "an unwritable file ends with exit code 1" test "$STATUS" = 1
check "an unwritable file is named" grep -qF "Cannot create file \"$E2E_TMP/missing/days.csv\"" "$E2E_TMP/report.err"
mv "$FOLDER/mhfai.his" "$E2E_TMP/mhfai.his"
report --csv "$out/unread.csv"
mv "$E2E_TMP/mhfai.his" "$FOLDER/mhfai.his"
check "an unreadable history ends with exit code 1" test "$STATUS" = 1
check "an unreadable history is named" \
    grep -qF 'Cannot open file "C:\Program Files\ZUL\VAROZ\mhfai.his"' "$E2E_TMP/report.err"
check "nothing is written from a refused run" \
    test ! -e "$out/bad.csv" -a ! -e "$out/bad.svg" -a ! -e "$out/unread.csv"

# The window, on the same day.
at "2026-12-20 10:00:00" "$FOLDER/varoz-report" >"$E2E_TMP/report.log" 2>&1 &
E2E_REPORT_PID=$!
window=$(wait_window "VAROZ — отчёт")
sleep 1
screenshot report-window "$window"
check "the window's screenshot shows bars" \
    sh -c "convert '$E2E_ARTEFACTS/report-window.png' -format %c histogram:info:- | grep -qi '#2E7D32'"
close_window "$window"
wait_exit "$E2E_REPORT_PID"
E2E_REPORT_PID=
check "the window closes with exit code 0" test "$EXIT_CODE" = 0
