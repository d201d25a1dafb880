#!/usr/bin/env bash
# A user types into a problem, and the program is killed before a save. At the next start, after the About
# box, Kelvane offers the unsaved text; Yes brings it back under its file name, and a save writes it.
source "$(dirname "$0")/e2e_lib.sh"
start_display
default_settings
export KELVANE_RECOVERY_IDLE_MS=200
recovery="$XDG_STATE_HOME/Kelvane/recovery"

problem="$E2E_TMP/mooring line.cab"
printf 'SECTION line\r\nlength = 100\r\n' > "$problem"

start_kelvane "$problem"
close_about_box
main=$(wait_window '^Kelvane: ')
focus_window "$main"
key ctrl+End
type_text "buoy 7"

# The recovery file holds the typed text once the typing has paused.
for _ in $(seq 1 200); do
    grep -qs 'buoy 7' "$recovery"/*.kvr && break
    sleep 0.1
done
grep -qs 'buoy 7' "$recovery"/*.kvr || fail "no recovery file with the typed text in $recovery"

kill -KILL "$KELVANE_PID"
wait "$KELVANE_PID" 2>/dev/null || true
cmp -s "$problem" <(printf 'SECTION line\r\nlength = 100\r\n') || fail "the problem file was changed"

start_kelvane
close_about_box
question=$(wait_window '^Kelvane$')
focus_window "$question"
key alt+y
wait_no_window '^Kelvane$'
main=$(wait_window "^Kelvane: $E2E_TMP/mooring line.cab\$")

focus_window "$main"
key ctrl+s
expected="$E2E_TMP/expected.cab"
printf 'SECTION line\r\nlength = 100\r\nbuoy 7\r\n' > "$expected"
for _ in $(seq 1 100); do cmp -s "$problem" "$expected" && break; sleep 0.1; done
cmp "$problem" "$expected" || fail "the restored text was not saved exactly"

# Saved: nothing is left to recover, and Exit asks nothing.
for _ in $(seq 1 100); do ls "$recovery"/*.kvr >/dev/null 2>&1 || break; sleep 0.1; done
! ls "$recovery"/*.kvr >/dev/null 2>&1 || fail "a recovery file is left after the save: $(ls "$recovery")"
exit_cleanly "$main"
echo "PASS"
