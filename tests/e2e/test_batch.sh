#!/usr/bin/env bash
# A user opens Solutions > Batch Solve..., adds a folder of problems through Add Folder..., starts the batch
# on this computer, and sees every result and log appear beside its problem; then a second Start asks once
# about the results that now exist, and No skips them all. Closing the window and the program ends the run.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings
export FAKE_ENGINE_SECONDS=0.3

problems="$E2E_TMP/load cases"
mkdir -p "$problems"
for name in "sea state 1" "sea state 2" "current's 3"; do
    printf 'SECTION line\r\nlength = 100\r\n' > "$problems/$name.cab"
done

start_kelvane
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key alt+s
key b
batch=$(wait_window '^Batch Solve$')
focus_window "$batch"
key alt+o
dialog=$(wait_window '^Add the Problems of a Folder$')
focus_window "$dialog"
key ctrl+a
type_text "$problems"
key Return
wait_no_window '^Add the Problems of a Folder$'
focus_window "$batch"
key alt+s

for name in "sea state 1" "sea state 2" "current's 3"; do
    for _ in $(seq 1 200); do
        [ -s "$problems/$name.crs" ] && [ -s "$problems/$name.log" ] && break
        sleep 0.1
    done
    [ "$(cat "$problems/$name.crs")" = $'cable results (stand-in)\r' ] || fail "no result for $name"
    grep -q "engine: done" "$problems/$name.log" || fail "the log of $name: $(cat "$problems/$name.log")"
done
[ "$(grep -c '"role":"engine"' "$KELVANE_FAKE_LOG")" = 3 ] || fail "engine runs: $(cat "$KELVANE_FAKE_LOG")"

# Start again: one question for the three results; No skips them, so no engine runs.
focus_window "$batch"
key alt+s
question=
for _ in $(seq 1 200); do
    question=$(xdotool search --onlyvisible --name '^Batch Solve$' 2>/dev/null | grep -v "^$batch\$" | tail -n 1 || true)
    [ -n "$question" ] && break
    sleep 0.1
done
[ -n "$question" ] || fail "no question about the existing results"
focus_window "$question"
key alt+n
[ "$(grep -c '"role":"engine"' "$KELVANE_FAKE_LOG")" = 3 ] || fail "a skipped job ran the engine"

focus_window "$batch"
key alt+F4
wait_no_window '^Batch Solve$'
exit_cleanly "$main"
ls "$E2E_TMP" | grep -q '^kvtf' && fail "temporary files left: $(ls "$E2E_TMP")"
echo "PASS: batch"
