#!/usr/bin/env bash
# A parameter study as a user runs it: the sample problem with two #define parameters, Solutions >
# Parameter Study..., three values each, nine cases run on this computer with the stand-in engine and a
# stand-in tabulator whose numbers follow each case's values. The summary (table, CSV beside the study,
# plot) holds the figure of every case; the study opened again shows each case's state, and Run then runs
# only the cases without a result.
# Runs on a session bus of its own, where the accessibility bus starts on demand: the window's texts are
# read as a screen reader reads them.
if [ -z "${KELVANE_E2E_SESSION_BUS:-}" ]; then
    KELVANE_E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings
# The stand-in preprocessor passes the #define lines on, so that the engine's result keeps the case's values.
sed -i "s|^Cpp=.*|Cpp=$KELVANE_FAKES_DIR/fake_cpp|" "$SETTINGS_FILE"
export FAKE_ENGINE_SECONDS=0.1 FAKE_ENGINE_DEFINES=1 FAKE_TESSARY_DEFINES=1

problem="$E2E_TMP/buoy mooring.cab"
cp "$KELVANE_SAMPLES_DIR/problems/study_mooring.cab" "$problem"
folder="$E2E_TMP/buoy mooring-study"
summary="$folder/buoy mooring-summary.csv"

# What the study window shows, read over AT-SPI.
read_window() {
    /usr/bin/python3 "$(dirname "$0")/atspi_read.py" "$KELVANE_PID" "$1" 2>>"$E2E_TMP/atspi.err"
}

# Waits until what the window shows holds the line, exactly.
wait_shown() {
    local title="$1" line="$2" i
    for i in $(seq 1 300); do
        read_window "$title" > "$E2E_TMP/shown" || true
        grep -qxF -- "$line" "$E2E_TMP/shown" && return 0
        sleep 0.2
    done
    cat "$E2E_TMP/shown" "$E2E_TMP/atspi.err" "$KELVANE_FAKE_LOG" >&2
    fail "the window /$title/ does not show: $line"
}

# The summary's rows as the stand-ins make them: max T = 2 (DEPTH + CURRENT) for each case, grid order.
expected_rows() {
    python3 - <<'PY'
n = 0
for depth in ("120", "150", "180"):
    for current in ("0.3", "0.6", "0.9"):
        n += 1
        print(f"{n},{depth},{current},{2 * (float(depth) + float(current)):g}\r")
PY
}

# Waits until the summary file holds a figure for each of the nine cases.
wait_summary() {
    local i
    for i in $(seq 1 1200); do
        [ -f "$summary" ] && [ "$(tail -n +2 "$summary" | grep -c $',[0-9][0-9.]*\r$')" = 9 ] && return 0
        sleep 0.1
    done
    fail "the summary is not complete: $(cat "$summary" "$KELVANE_FAKE_LOG" 2>/dev/null)"
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key alt+s
key t
study=$(wait_window '^Parameter Study$')
focus_window "$study"
wait_shown '^Parameter Study$' "label: 1 case"

echo "step: Three values for each parameter" >&2
# Three values for each parameter, typed into the Values column; the window counts the grid's cases.
key alt+p
key Home End
type_text "120, 150, 180"
key Return Down End
type_text "0.3, 0.6, 0.9"
key Return
wait_shown '^Parameter Study$' "label: 9 cases"
grep -qxF "table: Parameter|Own value|Values as|Values" "$E2E_TMP/shown" || fail "parameters: $(cat "$E2E_TMP/shown")"
grep -qxF "row: DEPTH|150.0||120, 150, 180" "$E2E_TMP/shown" || fail "DEPTH: $(cat "$E2E_TMP/shown")"
grep -qxF "row: CURRENT|0.60||0.3, 0.6, 0.9" "$E2E_TMP/shown" || fail "CURRENT: $(cat "$E2E_TMP/shown")"
grep -qxF "row: buoy mooring-5.cab|150|0.6|not run" "$E2E_TMP/shown" || fail "cases: $(cat "$E2E_TMP/shown")"

echo "step: Tabulate T" >&2
# Tabulate T, and the figure: the maximum of T over all blocks.
key alt+u
key Home Down Down Down Down space # "T - tension"
key alt+f
key Tab ctrl+a
type_text T
key alt+a
key alt+r
wait_summary

echo "step: Each case" >&2
# Each case: the problem with its two values alone, beside its result and log.
for n in 1 5 9; do
    [ -s "$folder/buoy mooring-$n.crs" ] || fail "no result for case $n: $(ls "$folder")"
    [ -s "$folder/buoy mooring-$n.log" ] || fail "no log for case $n: $(ls "$folder")"
done
diff <(sed -e 's/^#define DEPTH    150.0/#define DEPTH    180/' -e 's/^#define CURRENT  0.60/#define CURRENT  0.3/' \
    "$problem") "$folder/buoy mooring-7.cab" > "$E2E_TMP/case.diff" || fail "case 7: $(cat "$E2E_TMP/case.diff")"
diff <(sed -e 's/^#define DEPTH    150.0/#define DEPTH    150/' -e 's/^#define CURRENT  0.60/#define CURRENT  0.6/' \
    "$problem") "$folder/buoy mooring-5.cab" > "$E2E_TMP/case.diff" || fail "case 5: $(cat "$E2E_TMP/case.diff")"

# The summary, figure by figure.
{ printf 'case,DEPTH,CURRENT,max T\r\n'; expected_rows; } > "$E2E_TMP/expected.csv"
diff "$E2E_TMP/expected.csv" "$summary" > "$E2E_TMP/summary.diff" || fail "summary: $(cat "$E2E_TMP/summary.diff")"

echo "step: The exact command lines" >&2
# The exact command lines: nine engine runs, one per case file, and nine tabulations of the results.
# Temporary names differ from run to run: each is kvtfN here.
python3 - "$KELVANE_FAKE_LOG" "$E2E_TMP" > "$E2E_TMP/runs" <<'PY'
import json, re, sys
runs = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8") if l.strip()]
for r in runs:
    if r["role"] in ("cpp", "engine", "tessary"):
        args = "|".join(re.sub(r"kvtf\d+\.tm0", "kvtfN", a.replace(sys.argv[2], "TMP")) for a in r["args"])
        print(r["role"], args)
PY
{
    for _ in $(seq 1 9); do echo "cpp -nostdinc|-I$(dirname "$KELVANE_BIN")|TMP/kvtfN|TMP/kvtfN"; done
    for _ in $(seq 1 9); do echo "engine -unlink|-nocpp|-static|-in|TMP/kvtfN|-out|TMP/kvtfN|-tmpdir|TMP"; done
    for n in $(seq 1 9); do echo "tessary -in|TMP/buoy mooring-study/buoy mooring-$n.crs|-static|TMP/kvtfN|-variables|T"; done
} > "$E2E_TMP/expected runs"
diff "$E2E_TMP/expected runs" <(LC_ALL=C sort "$E2E_TMP/runs") > "$E2E_TMP/runs.diff" ||
    fail "the command lines: $(cat "$E2E_TMP/runs.diff")"

echo "step: The table window of the summary" >&2
# The table window of the summary and its plot: a curve per CURRENT, drawn against DEPTH.
focus_window "$study"
key alt+m
table=$(wait_window '^Study Summary$')
wait_shown '^Study Summary$' "row: 9|180|0.9|361.8"
image="$E2E_TMP/summary plot.svg"
save_plot_image "$table" "$image"
[ "$(grep -c 'polyline' "$image")" -ge 3 ] || fail "the plot does not hold three curves"
grep -q '>DEPTH<' "$image" || fail "the plot's x axis is not DEPTH"
for current in 0.3 0.6 0.9; do
    grep -q ">CURRENT = $current<" "$image" || fail "the plot's legend lacks CURRENT = $current"
done
focus_window "$table"
key alt+F4
wait_no_window '^Study Summary$'

echo "step: Case 5 loses" >&2
# Case 5 loses its result and log (never run), case 7 its result (a failed run leaves its log). Opened
# again, the study shows each case's state; Run runs those two alone, and the summary is made anew.
rm "$folder/buoy mooring-5.crs" "$folder/buoy mooring-5.log" "$folder/buoy mooring-7.crs" "$summary"
focus_window "$study"
key alt+o
dialog=$(wait_window '^Open Study$')
focus_window "$dialog"
type_text "$folder/buoy mooring.study"
key Return
wait_no_window '^Open Study$'
wait_shown '^Parameter Study$' "row: buoy mooring-9.cab|180|0.9|done"
for n in 1 2 3 4 6 8 9; do
    grep -q "^row: buoy mooring-$n.cab|.*|done\$" "$E2E_TMP/shown" || fail "case $n: $(cat "$E2E_TMP/shown")"
done
grep -qxF "row: buoy mooring-5.cab|150|0.6|not run" "$E2E_TMP/shown" || fail "case 5: $(cat "$E2E_TMP/shown")"
grep -qxF "row: buoy mooring-7.cab|180|0.3|failed" "$E2E_TMP/shown" || fail "case 7: $(cat "$E2E_TMP/shown")"
grep -qxF "label: 9 cases" "$E2E_TMP/shown" || fail "the count: $(cat "$E2E_TMP/shown")"

focus_window "$study"
key alt+r
wait_shown '^Parameter Study$' "row: buoy mooring-7.cab|180|0.3|done"
wait_shown '^Parameter Study$' "row: buoy mooring-5.cab|150|0.6|done"
[ "$(grep -c '"role":"engine"' "$KELVANE_FAKE_LOG")" = 11 ] || fail "engine runs: $(grep engine "$KELVANE_FAKE_LOG")"
wait_summary
diff "$E2E_TMP/expected.csv" "$summary" > "$E2E_TMP/summary.diff" || fail "summary: $(cat "$E2E_TMP/summary.diff")"

focus_window "$study"
key alt+c
wait_no_window '^Parameter Study$'
exit_cleanly "$main"
echo "PASS: study"
